#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/PluginProcessor.h"
#include "toolkit/IconToggleButton.h"
#include "toolkit/MultiStateButton.h"
#include "toolkit/QuendrilRotarySlider.h"
#include "toolkit/QuendrilSectionLabel.h"

/** The distortion section, titled "Drive": power, drive, gain and mix knobs, the mix lock and the
    three-way character selector. While the section is off every control but the power switch is
    disabled. Message thread only; 270 x 390. */
class QuendrilDistortionSecComponent : public juce::Component
{
public:
    explicit QuendrilDistortionSecComponent (QuendrilAudioProcessor& processor);
    ~QuendrilDistortionSecComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    QuendrilAudioProcessor& processor;
    quendril::IconToggleButton powerToggle;
    quendril::QuendrilSectionLabel sectionLabel;
    quendril::QuendrilRotarySlider driveKnob;
    quendril::QuendrilRotarySlider gainKnob;
    quendril::QuendrilRotarySlider mixKnob;
    quendril::IconToggleButton mixLockToggle;
    quendril::MultiStateButton typeSelector;
    juce::Label typeLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilDistortionSecComponent)
};
