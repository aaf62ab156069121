#include "framework/toolkit/MessageThreadHandOver.h"

namespace quendril
{
MessageThreadHandOver::MessageThreadHandOver (std::function<void()> updateToRun)
    : update (std::move (updateToRun)), messageThread (std::this_thread::get_id())
{
    JUCE_ASSERT_MESSAGE_THREAD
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
