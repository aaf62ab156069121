#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuendrilAudioProcessor;

/** The plug-in window: a 1250 x 750 design. Until the full interface exists it shows JUCE's
    generic parameter editor for the processor, so the plug-in is usable in a host. */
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
    juce::GenericAudioProcessorEditor genericEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilAudioProcessorEditor)
};
