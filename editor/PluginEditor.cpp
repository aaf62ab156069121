#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"

QuendrilAudioProcessorEditor::QuendrilAudioProcessorEditor (QuendrilAudioProcessor& p)
    : AudioProcessorEditor (p), genericEditor (p)
{
    addAndMakeVisible (genericEditor);
    setSize (designWidth, designHeight);
}

QuendrilAudioProcessorEditor::~QuendrilAudioProcessorEditor() = default;

void QuendrilAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff252627));
}

void QuendrilAudioProcessorEditor::resized()
{
    genericEditor.setBounds (getLocalBounds());
}
