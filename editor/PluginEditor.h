#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/ParameterListView.h"

class QuendrilAudioProcessor;

/** The plug-in window: a 1250 x 750 design. Until the full interface exists it lists every
    parameter as a control, so the plug-in is usable in a host. */
class QuendrilAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 1250;
    static constexpr int designHeight = 750;

    explicit QuendrilAudioProcessorEditor (QuendrilAudioProcessor& processor);
    ~QuendrilAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    ParameterListView parameterList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilAudioProcessorEditor)
};
