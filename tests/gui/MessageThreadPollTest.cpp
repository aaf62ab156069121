// The one shared poll behind the hand-overs to the message thread: every member polled on each
// tick, members that join or leave during a tick, and the last one leaving from its own poll.
#include "framework/toolkit/MessageThreadPoll.h"
#include "tests/gui/GuiTestSupport.h"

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
} // namespace

TEST (MessageThreadPoll, PollsEveryMemberThroughOneSharedTimer)
{
    std::vector<std::unique_ptr<Member>> members;
    for (int i = 0; i < 50; ++i)
        members.push_back (std::make_unique<Member>());
    EXPECT_EQ (juce::SharedResourcePointer<MessageThreadPoll>()->getNumClients(), 50);

    runTicks (3);
    for (const auto& member : members)
        EXPECT_GE (member->polls, 2);
}

TEST (MessageThreadPoll, MembersMayJoinAndLeaveDuringATick)
{
    std::unique_ptr<Member> leaving, later, joined;
    Member first ([&] {
        // The member after this one leaves before its turn; a new one joins.
        leaving.reset();
        if (joined == nullptr)
            joined = std::make_unique<Member>();
    });
    leaving = std::make_unique<Member>();
    later = std::make_unique<Member>();

    runTicks (3);
    EXPECT_EQ (leaving, nullptr);
    ASSERT_NE (joined, nullptr);
    EXPECT_GE (joined->polls, 1);
    EXPECT_GE (later->polls, 2);
    EXPECT_EQ (juce::SharedResourcePointer<MessageThreadPoll>()->getNumClients(), 3);
}

TEST (MessageThreadPoll, TheLastMemberMayLeaveFromItsOwnPoll)
{
    auto member = std::make_unique<Member>();
    member->action = [&member] { member.reset(); };
    for (int turn = 0; turn < 20 && member != nullptr; ++turn)
        runTicks (1);
    EXPECT_EQ (member, nullptr);
    runTicks (2); // nothing left to poll, and no poll left running
}
