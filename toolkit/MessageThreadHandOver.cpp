#include "toolkit/MessageThreadHandOver.h"

namespace quendril
{
MessageThreadHandOver::MessageThreadHandOver (std::function<void()> updateToRun)
    : update (std::move (updateToRun)), messageThread (std::this_thread::get_id())
{
    // The message thread, or a host's thread that holds the message manager lock: a Linux VST3
    // host builds the editor on its own thread before that thread becomes JUCE's message thread.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
}

MessageThreadHandOver::~MessageThreadHandOver() = default;

void MessageThreadHandOver::changed()
{
    if (std::this_thread::get_id() == messageThread)
    {
        if (update)
            update();
        return;
    }

    // Released, so the poll that sees the flag also sees what the changing thread wrote before.
    waiting.store (true, std::memory_order_release);
}

void MessageThreadHandOver::poll()
{
    if (waiting.exchange (false, std::memory_order_acquire) && update)
        update();
}
} // namespace quendril
