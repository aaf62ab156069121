/*
 * Checks the ParameterManagerAttachment that the control attachments build on. A change made on
 * the message thread reaches the callback at once, a change made on any other thread waits for the
 * message loop, and construction only reads the value. It also covers building on a host thread
 * that holds the MessageManagerLock, silence after destruction, and std::out_of_range from every
 * control attachment for an undeclared identifier. Each call records its value and thread, so
 * tests can check where delivery happened.
 */
#include "framework/attachments/ButtonAttachment.h"
#include "framework/attachments/ComboBoxAttachment.h"
#include "framework/attachments/SliderAttachment.h"
#include "toolkit/MessageThreadHandOver.h"
#include "tests/framework/attachments/AttachmentTestSupport.h"

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace attachment_test;

namespace
{
class ParameterManagerAttachmentTest : public AttachmentTest
{
protected:
    struct Call
    {
        float value;
        std::thread::id thread;
    };

    std::function<void (float)> recordCalls()
    {
        return [this] (float v) { calls.push_back ({ v, std::this_thread::get_id() }); };
    }

    std::vector<Call> calls;
    // The fixture is built on the thread that runs the test and its message loop, so this is the
    // id every delivered call must carry.
    const std::thread::id messageThread = std::this_thread::get_id();
};
} // namespace

TEST_F (ParameterManagerAttachmentTest, DeliversOnTheMessageThreadAtOnceThereAndLaterFromElsewhere)
{
    ParameterManagerAttachment attachment (registry, "gain", recordCalls());
    EXPECT_TRUE (calls.empty()) << "construction only reads the value";
    EXPECT_EQ (attachment.getLastValue(), -6.0f);

    registry.setValue ("gain", 3.0f);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].value, 3.0f);

    std::thread hostThread ([this] { registry.setValue ("gain", 7.0f); });
    hostThread.join();
    // Still one call: the change from the other thread is held until the message loop runs.
    EXPECT_EQ (calls.size(), 1u);

    ASSERT_TRUE (runLoopUntil ([this] { return calls.size() > 1; }));
    EXPECT_EQ (calls.back().value, 7.0f);
    EXPECT_EQ (calls.back().thread, messageThread);
}

// A Linux VST3 host builds the editor on its own thread, holding the message manager lock,
// before that thread becomes JUCE's message thread. Both hand-overs accept that, and still bring
// later changes to the message thread.
TEST_F (ParameterManagerAttachmentTest, BuiltOnAHostThreadThatHoldsTheMessageManagerLock)
{
    std::unique_ptr<ParameterManagerAttachment> attachment;
    std::unique_ptr<quendril::MessageThreadHandOver> handOver;
    int updates = 0;
    std::atomic<bool> built { false };
    std::thread hostThread ([&] {
        const juce::MessageManagerLock lock;
        attachment = std::make_unique<ParameterManagerAttachment> (registry, "gain", recordCalls());
        handOver = std::make_unique<quendril::MessageThreadHandOver> ([&] { ++updates; });
        built = true;
    });
    // The host thread's MessageManagerLock waits for the message loop to let it in, so the loop
    // must run before the join; joining first would leave both threads waiting.
    ASSERT_TRUE (runLoopUntil ([&] { return built.load(); }));
    hostThread.join();

    registry.setValue ("gain", 4.0f);
    handOver->changed();
    ASSERT_TRUE (runLoopUntil ([&] { return ! calls.empty() && updates > 0; }));
    EXPECT_EQ (calls.back().value, 4.0f);
    EXPECT_EQ (calls.back().thread, messageThread);
    EXPECT_EQ (updates, 1);
}

TEST_F (ParameterManagerAttachmentTest, NoCallbackArrivesAfterDestruction)
{
    auto attachment = std::make_unique<ParameterManagerAttachment> (registry, "gain", recordCalls());
    markAudioThread();
    audio.run ([this] { registry.setValue ("gain", 20.0f); });

    // Destroying the attachment before the loop runs drops the pending 20. The 30 from the audio
    // thread and the 40 from this thread come afterwards, so no call may arrive.
    attachment.reset();
    audio.run ([this] { registry.setValue ("gain", 30.0f); });
    guitest::runMessageLoop (3 * ParameterManagerAttachment::pollIntervalMs);
    registry.setValue ("gain", 40.0f);

    EXPECT_TRUE (calls.empty());
}

TEST_F (ParameterManagerAttachmentTest, UndeclaredIdentifiersAreRefusedByEveryControl)
{
    juce::Slider slider;
    juce::ToggleButton button;
    juce::ComboBox box;

    EXPECT_THROW (quendril::SliderAttachment (registry, "nope", slider), std::out_of_range);
    EXPECT_THROW (quendril::ButtonAttachment (registry, "nope", button), std::out_of_range);
    EXPECT_THROW (quendril::ComboBoxAttachment (registry, "nope", box), std::out_of_range);
    EXPECT_THROW (quendril::SliderAttachment (registry, "Gain", slider), std::out_of_range) << "case counts";
}
