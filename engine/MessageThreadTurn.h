#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** Holds JUCE's message thread still while the processor is built or torn down.

    JUCE's LV2 wrapper builds and frees processors on the host's thread while its own message
    thread runs, and the parameter state's timer there would flush values into a half-built or
    half-freed processor. Under that wrapper the turn waits for the message thread and keeps it
    waiting until the turn ends. Every other wrapper builds and frees processors on the message
    thread itself, and a host's message thread may be waiting for the caller, so nothing is
    taken there. */
class MessageThreadTurn
{
public:
    MessageThreadTurn() = default;
    explicit MessageThreadTurn (juce::AudioProcessor::WrapperType wrapper) { take (wrapper); }

    void take (juce::AudioProcessor::WrapperType wrapper)
    {
        auto* messages = juce::MessageManager::getInstanceWithoutCreating();
        if (wrapper == juce::AudioProcessor::wrapperType_LV2 && messages != nullptr
            && ! messages->isThisTheMessageThread() && ! lock.has_value())
            lock.emplace();
    }

private:
    std::optional<juce::MessageManagerLock> lock;
};
