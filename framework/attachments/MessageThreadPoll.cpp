#include "framework/attachments/MessageThreadPoll.h"

#include <algorithm>

namespace quendril
{
MessageThreadPoll::Membership::Membership (Client& c) : client (c)
{
    shared->add (client);
}

MessageThreadPoll::Membership::~Membership()
{
    shared->remove (client);
}

MessageThreadPoll::~MessageThreadPoll()
{
    stopTimer();
}

int MessageThreadPoll::getNumClients() const noexcept
{
    return (int) std::count_if (clients.begin(), clients.end(), [] (const Client* c) { return c != nullptr; });
}

void MessageThreadPoll::add (Client& client)
{
    // As the hand-overs it serves: the message thread, or a thread holding its lock.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    clients.push_back (&client);
    if (! isTimerRunning())
        startTimer (intervalMs);
}

void MessageThreadPoll::remove (Client& client)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const auto found = std::find (clients.begin(), clients.end(), &client);
    jassert (found != clients.end());
    if (found == clients.end())
        return;

    if (depth > 0)
    {
        *found = nullptr;
        hasHoles = true;
        return;
    }

    clients.erase (found);
    if (clients.empty())
        stopTimer();
}

void MessageThreadPoll::timerCallback()
{
    // Should an update destroy the last member, the poll goes only once this tick is over.
    const juce::SharedResourcePointer<MessageThreadPoll> keepAlive;

    ++depth;
    // By index: clients may join (at the end) or leave (leaving a hole) during the loop.
    for (size_t i = 0; i < clients.size(); ++i)
        if (auto* client = clients[i])
            client->poll();
    --depth;

    if (depth == 0 && hasHoles)
    {
        clients.erase (std::remove (clients.begin(), clients.end(), nullptr), clients.end());
        hasHoles = false;
        if (clients.empty())
            stopTimer();
    }
}
} // namespace quendril
