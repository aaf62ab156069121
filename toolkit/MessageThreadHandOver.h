#pragma once

#include <juce_events/juce_events.h>

#include "framework/attachments/MessageThreadPoll.h"

#include <atomic>
#include <functional>
#include <thread>

namespace quendril
{
/** Brings news of a change, heard on any thread, to the message thread and runs one update there:
    at once when the news comes on the message thread, otherwise at the next poll, once however
    many changes came in between. The update reads the current values itself.

    Off the message thread it only raises a flag, so the audio thread (host automation, link
    updates) pays no lock, allocation or system call for an open editor; posting a message, as
    juce::AsyncUpdater does, would take the message queue's lock and write to its pipe. Built and
    destroyed on the message thread (or a thread holding the message manager lock); changed()
    may be called on any thread. */
class MessageThreadHandOver : private MessageThreadPoll::Client
{
public:
    explicit MessageThreadHandOver (std::function<void()> update);
    ~MessageThreadHandOver() override;

    /** On the message thread runs the update at once (a change already waiting stays waiting);
        elsewhere marks it as waiting for the poll. */
    void changed();

    bool isWaiting() const noexcept { return waiting.load (std::memory_order_relaxed); }

    /** How often a change heard off the message thread is looked for: about once per frame. */
    static constexpr int pollIntervalMs = MessageThreadPoll::intervalMs;

private:
    void poll() override;

    std::function<void()> update;
    std::atomic<bool> waiting { false };
    // Recorded once: JUCE's own check takes a mutex, which the audio thread must not.
    const std::thread::id messageThread;
    // Last: it stops the polls before anything above goes.
    MessageThreadPoll::Membership polled { *this };

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHandOver)
};
} // namespace quendril
