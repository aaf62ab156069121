#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"

QuendrilAudioProcessorEditor::QuendrilAudioProcessorEditor (QuendrilAudioProcessor& p)
    : AudioProcessorEditor (p), parameterList (p)
{
    addAndMakeVisible (parameterList);
    setSize (designWidth, designHeight);
}

QuendrilAudioProcessorEditor::~QuendrilAudioProcessorEditor() = default;

void QuendrilAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff252627));
}

void QuendrilAudioProcessorEditor::resized()
{
    parameterList.setBounds (getLocalBounds());
}
