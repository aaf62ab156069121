#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/PluginProcessor.h"
#include "toolkit/IconToggleButton.h"
#include "toolkit/ParamAttachedLabel.h"
#include "toolkit/QuendrilRotarySlider.h"
#include "toolkit/QuendrilSectionLabel.h"
#include "toolkit/QuendrilTwoHandleSlider.h"

#include <array>

/** The layout the delay and reverb sections share (550 x 190): power, title, a row of five
    knobs, the mix lock, and a "Filter" range slider whose left handle is the low cut and whose
    right handle the high cut of the wet signal. While the section is off every control but the
    power switch is disabled. Message thread only. */
class FilteredEffectSecComponent : public juce::Component
{
public:
    static constexpr int numKnobs = 5;

    struct Knob
    {
        const char* caption;
        const char* paramID;
    };

    /** What sets one section apart from the other. Its parameters are named after `prefix`:
        "_power", "_mix_lock", "_freq_end" (the low cut) and "_freq_start" (the high cut). */
    struct Section
    {
        juce::String prefix;
        juce::String title;
        const void* iconData;
        size_t iconSize;
        juce::Colour accent;
        /** Left to right; the last is the mix, whose lock sits at its top right. */
        std::array<Knob, numKnobs> knobs;
    };

    FilteredEffectSecComponent (QuendrilAudioProcessor& processor, const Section& section);
    ~FilteredEffectSecComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    QuendrilAudioProcessor& processor;
    quendril::IconToggleButton powerToggle;
    quendril::QuendrilSectionLabel sectionLabel;
    juce::OwnedArray<quendril::QuendrilRotarySlider> knobs;
    // Built before the labels it writes to: it only keeps their addresses until the first layout.
    quendril::QuendrilTwoHandleSlider filterRangeSlider;
    quendril::ParamAttachedLabel loCutLabel { "Lo Cut", 500.0f };
    quendril::ParamAttachedLabel hiCutLabel { "Hi Cut", 500.0f };
    quendril::IconToggleButton mixLockToggle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilteredEffectSecComponent)
};
