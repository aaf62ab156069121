// The plug-in's two entry points, the only code that sees both the processor and the editor:
// the factory the format wrappers call, and the processor's editor. They live above both
// libraries, so the engine never reaches up into the editor.
#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"
#include "plugin/QuitOnTermination.h"

juce::AudioProcessorEditor* QuendrilAudioProcessor::createEditor()
{
    return new QuendrilAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    const auto wrapper = juce::PluginHostType::getPluginLoadedAs();
    if (wrapper == juce::AudioProcessor::wrapperType_Standalone)
        quitOnTermination();
    const MessageThreadTurn buildTurn (wrapper);
    return new QuendrilAudioProcessor();
}
