#pragma once

#include <juce_events/juce_events.h>

#include "framework/parameters/ParameterManager.h"
#include "framework/attachments/MessageThreadPoll.h"

#include <atomic>
#include <functional>
#include <thread>

/** Hears one parameter of the registry on whatever thread changes it and hands the latest value
    to a callback on the message thread: at once for a change made there, otherwise at the next
    poll, once however many changes came in between.

    Off the message thread it only stores the value and raises a flag, so the audio thread (host
    automation, link updates) pays no lock, allocation or system call for an open editor; a
    posted message would take the message queue's lock and write to its pipe. Message thread
    only (or a thread holding the message manager lock while it builds one), apart from
    parameterChanged. Created by the control attachments. */
class ParameterManagerAttachment : public quendril::ParameterManager::Listener,
                                   private quendril::MessageThreadPoll::Client
{
public:
    /** Listens to the parameter and reads its value; does not call the callback. An undeclared
        identifier throws std::out_of_range and registers nothing. */
    ParameterManagerAttachment (quendril::ParameterManager& manager, const juce::String& parameterID,
                                std::function<void (float)> callback);

    /** Stops listening and drops a pending update: no callback arrives afterwards. */
    ~ParameterManagerAttachment() override;

    void parameterChanged (const juce::String& id, float value) override;

    float getLastValue() const noexcept { return lastValue.load (std::memory_order_relaxed); }

    /** How often a change made off the message thread is looked for: about once per frame. */
    static constexpr int pollIntervalMs = quendril::MessageThreadPoll::intervalMs;

private:
    void handleAsyncUpdate();
    void poll() override;
    bool isMessageThread() const noexcept { return std::this_thread::get_id() == messageThread; }

    quendril::ParameterManager& manager;
    juce::String parameterID;
    std::atomic<float> lastValue { 0.0f };
    std::function<void (float)> callback;
    std::atomic<bool> updatePending { false };
    // Recorded once: JUCE's own check takes a mutex, which the audio thread must not.
    const std::thread::id messageThread;
    // Last: it stops the polls before anything above goes.
    quendril::MessageThreadPoll::Membership polled { *this };

    JUCE_DECLARE_NON_COPYABLE (ParameterManagerAttachment)
};
