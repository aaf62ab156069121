// The plug-in's two entry points, the only code that sees both the processor and the editor:
// the factory the format wrappers call, and the processor's editor. They live above both
// libraries, so the engine never reaches up into the editor.
#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"

juce::AudioProcessorEditor* QuendrilAudioProcessor::createEditor()
{
    return new QuendrilAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    const MessageThreadTurn buildTurn (juce::PluginHostType::getPluginLoadedAs());
    return new QuendrilAudioProcessor();
}
