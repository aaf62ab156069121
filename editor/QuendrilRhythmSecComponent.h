#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "toolkit/QuendirlTextSlider.h"
#include "toolkit/QuendrilRotarySlider.h"
#include "toolkit/QuendrilSectionLabel.h"
#include "toolkit/TextToggleButton.h"

class QuendrilAudioProcessor;

/** The rhythm panel: step length, its Sync switch, wrap, fade in, fade out, skew, trim and the
    trim multiplier. The two step-length knobs share one place; Sync shows the synced one (note
    values) while on and the free one (hertz) while off. It draws nothing itself. */
class QuendrilRhythmSecComponent : public juce::Component
{
public:
    explicit QuendrilRhythmSecComponent (QuendrilAudioProcessor& processor);
    ~QuendrilRhythmSecComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

private:
    void showStepSizeKnobForSync();

    QuendrilAudioProcessor& processor;
    quendril::QuendrilSectionLabel sectionLabel;
    quendril::QuendrilRotarySlider stepSizeSyncedKnob;
    quendril::QuendrilRotarySlider stepSizeFreeKnob;
    quendril::TextToggleButton syncButton;
    quendril::QuendrilRotarySlider wrapKnob;
    quendril::QuendrilRotarySlider fadeInKnob;
    quendril::QuendrilRotarySlider fadeOutKnob;
    quendril::QuendrilRotarySlider skewKnob;
    quendril::QuendrilRotarySlider trimKnob;
    quendril::QuendirlTextSlider trimMultiplierSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilRhythmSecComponent)
};
