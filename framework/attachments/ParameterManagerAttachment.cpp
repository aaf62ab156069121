#include "framework/attachments/ParameterManagerAttachment.h"

ParameterManagerAttachment::ParameterManagerAttachment (quendril::ParameterManager& managerToUse,
                                                        const juce::String& id,
                                                        std::function<void (float)> callbackToUse)
    : manager (managerToUse), parameterID (id), callback (std::move (callbackToUse)),
      messageThread (std::this_thread::get_id())
{
    // The message thread, or a host's thread that holds the message manager lock: a Linux VST3
    // host builds the editor on its own thread before that thread becomes JUCE's message thread.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    manager.addParameterListener (parameterID, this);
    lastValue.store (manager.getValue (parameterID), std::memory_order_relaxed);
}

ParameterManagerAttachment::~ParameterManagerAttachment()
{
    // Once removed under the parameter's listener lock, no other thread is inside this listener.
    manager.removeParameterListener (parameterID, this);
    updatePending.store (false, std::memory_order_relaxed);
}

void ParameterManagerAttachment::parameterChanged (const juce::String&, float value)
{
    lastValue.store (value, std::memory_order_relaxed);

    if (isMessageThread())
    {
        updatePending.store (false, std::memory_order_relaxed);
        handleAsyncUpdate();
        return;
    }

    // Released after the value, so the poll that sees the flag also sees the value.
    updatePending.store (true, std::memory_order_release);
}

void ParameterManagerAttachment::poll()
{
    if (updatePending.exchange (false, std::memory_order_acquire))
        handleAsyncUpdate();
}

void ParameterManagerAttachment::handleAsyncUpdate()
{
    if (callback)
        callback (getLastValue());
}
