#include "engine/PluginProcessor.h"
#include "editor/PluginEditor.h"

QuendrilAudioProcessor::QuendrilAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

QuendrilAudioProcessor::~QuendrilAudioProcessor() = default;

void QuendrilAudioProcessor::prepareToPlay (double, int) {}

bool QuendrilAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

void QuendrilAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

juce::AudioProcessorEditor* QuendrilAudioProcessor::createEditor()
{
    return new QuendrilAudioProcessorEditor (*this);
}

void QuendrilAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void QuendrilAudioProcessor::setStateInformation (const void*, int) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuendrilAudioProcessor();
}
