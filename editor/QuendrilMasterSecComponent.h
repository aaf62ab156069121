#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/PluginProcessor.h"
#include "toolkit/IconToggleButton.h"
#include "toolkit/QuendrilRotarySlider.h"
#include "toolkit/QuendrilSectionLabel.h"
#include "toolkit/ResetToggleButton.h"

/** The master section (407 x 80): stereo width, mix and its lock, and the wet-solo and limiter
    switches with their captions under them. It has no power switch and is never disabled.
    Message thread only. */
class QuendrilMasterSecComponent : public juce::Component
{
public:
    explicit QuendrilMasterSecComponent (QuendrilAudioProcessor& processor);
    ~QuendrilMasterSecComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    QuendrilAudioProcessor& processor;
    quendril::QuendrilSectionLabel sectionLabel;
    quendril::QuendrilRotarySlider widthKnob;
    quendril::QuendrilRotarySlider mixKnob;
    quendril::IconToggleButton mixLockToggle;
    quendril::ResetToggleButton soloToggle;
    juce::Label soloLabel;
    quendril::ResetToggleButton limiterToggle;
    juce::Label limiterLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilMasterSecComponent)
};
