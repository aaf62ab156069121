// The one shared poll behind the hand-overs to the message thread: every member polled on each
// tick, members that join or leave during a tick, and the last one leaving from its own poll.
#include "framework/attachments/MessageThreadPoll.h"
#include "tests/support/GuiTestSupport.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace
{
using quendril::MessageThreadPoll;

/** Counts its polls and runs what the test gives it on each. */
struct Member : MessageThreadPoll::Client
{
    explicit Member (std::function<void()> onPoll = {}) : action (std::move (onPoll)) {}

    void poll() override
    {
        ++polls;
        if (action)
            action();
    }

    int polls = 0;
    std::function<void()> action;
    MessageThreadPoll::Membership membership { *this };
};

void runTicks (int ticks) { guitest::runMessageLoop (ticks * MessageThreadPoll::intervalMs + 10); }

/** Runs the loop until the condition holds; a loaded machine may delay the ticks. */
bool runUntil (const std::function<bool()>& condition)
{
    for (int turn = 0; turn < 200 && ! condition(); ++turn)
        runTicks (1);
    return condition();
}
} // namespace

TEST (MessageThreadPoll, PollsEveryMemberThroughOneSharedTimer)
{
    std::vector<std::unique_ptr<Member>> members;
    for (int i = 0; i < 50; ++i)
        members.push_back (std::make_unique<Member>());
    EXPECT_EQ (juce::SharedResourcePointer<MessageThreadPoll>()->getNumClients(), 50);

    EXPECT_TRUE (runUntil ([&] {
        return std::all_of (members.begin(), members.end(), [] (const auto& m) { return m->polls >= 2; });
    }));
}

TEST (MessageThreadPoll, MembersMayJoinAndLeaveDuringATick)
{
    // In the order polled: the one that leaves, the one that sends it away and brings a new one
    // in, and one behind them, which must keep its turn.
    auto leaving = std::make_unique<Member>();
    std::unique_ptr<Member> joined;
    Member host ([&] {
        leaving.reset();
        if (joined == nullptr)
            joined = std::make_unique<Member>();
    });
    Member behind;

    EXPECT_TRUE (runUntil ([&] { return joined != nullptr && joined->polls >= 1 && behind.polls >= 2; }));
    EXPECT_EQ (leaving, nullptr);
    EXPECT_EQ (behind.polls, host.polls) << "the member behind the one that left kept its turn";
    EXPECT_EQ (juce::SharedResourcePointer<MessageThreadPoll>()->getNumClients(), 3);
}

TEST (MessageThreadPoll, TheLastMemberMayLeaveFromItsOwnPoll)
{
    auto member = std::make_unique<Member>();
    member->action = [&member] { member.reset(); };
    EXPECT_TRUE (runUntil ([&] { return member == nullptr; }));
    runTicks (2); // nothing left to poll, and no poll left running
}
