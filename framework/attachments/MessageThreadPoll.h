#pragma once

#include <juce_events/juce_events.h>

#include <vector>

namespace quendril
{
/** One message-thread timer for everything that looks, about once per frame, for news another
    thread left behind: an open editor's hundred-odd controls then take one entry in JUCE's timer
    queue instead of one each, so polls that find nothing cost next to nothing. Shared by every
    client in the process; it lives while any client is a member. Message thread only. */
class MessageThreadPoll : private juce::Timer
{
public:
    class Client
    {
    public:
        virtual ~Client() = default;
        /** Called on every tick; looks for news and acts on it. */
        virtual void poll() = 0;
    };

    /** Polls the client from construction until destruction. Hold it as the client's last member,
        so that no poll reaches a client whose other members are gone. */
    class Membership
    {
    public:
        explicit Membership (Client& client);
        ~Membership();

    private:
        juce::SharedResourcePointer<MessageThreadPoll> shared;
        Client& client;

        JUCE_DECLARE_NON_COPYABLE (Membership)
    };

    static constexpr int intervalMs = 15;

    /** For juce::SharedResourcePointer; clients join through a Membership. */
    MessageThreadPoll() = default;
    ~MessageThreadPoll() override;

    int getNumClients() const noexcept;

private:
    void add (Client& client);
    void remove (Client& client);
    void timerCallback() override;

    std::vector<Client*> clients;
    /** How deep the ticks are nested (an update may run a modal loop); clients that leave
        meanwhile leave a hole, closed once the outermost tick ends. */
    int depth = 0;
    bool hasHoles = false;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadPoll)
};
} // namespace quendril
