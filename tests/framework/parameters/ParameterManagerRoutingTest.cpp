// Change routing: listeners, the two update queues, the block-start step, and changes made on
// other threads while blocks run.
#include "ParameterManagerTestSupport.h"

#include "framework/parameters/OrderedListenerList.h"

#include <atomic>

using namespace registry_test;

namespace
{
class Routing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.declareFloat ("gain", -48.0f, 48.0f);
        host.declareFloat ("mix", 0.0f, 100.0f, 50.0f);
        // A hidden Bool, which gives three declarations in all and so three value callbacks from
        // the first block.
        host.declare ("reset", ParamData::Bool).isHostParam = false;
        host.registerAll();
    }

    void TearDown() override
    {
        // The listener is removed from every declared identifier, including ones it was never
        // added to.
        for (const auto& [id, d] : registry.declarations)
            registry.removeParameterListener (id, &listener);
    }

    void block() { audio.run ([this] { registry.applyPendingUpdates(); }); }

    /** Past the first block, with nothing recorded yet and `listener` on `id`. */
    void listenAfterFirstBlock (const juce::String& id)
    {
        // The first block consumes the registration's queue. Clearing the callbacks afterwards and
        // adding the listener last means only later changes are recorded.
        block();
        host.callbacks.clear();
        registry.addParameterListener (id, &listener);
    }

    RecordingListener listener;
    RegistryHost host;
    ParameterManager& registry = host.registry;
    AudioThread audio;
};
} // namespace

TEST_F (Routing, FirstBlockRunsEveryValueCallbackWithTheCurrentValue)
{
    // The change is made before any block. The first block's callback for "mix" must carry 75
    // rather than the default of 50.
    registry.setValue ("mix", 75.0f);
    block();

    ASSERT_EQ (host.callbacks.size(), 3u);
    EXPECT_EQ (host.callbackCount ("mix"), 1);

    for (const auto& c : host.callbacks)
        EXPECT_EQ (c.value, registry.getValue (c.id)) << c.id;

    host.callbacks.clear();
    block();
    EXPECT_TRUE (host.callbacks.empty()) << "nothing changed since";
}

TEST_F (Routing, ChangeBeforeFirstBlockIsHeardTwiceAndAppliedOnce)
{
    registry.addParameterListener ("gain", &listener);
    registry.setValue ("gain", -12.0f);
    // A listener hears a change twice. It hears it first at once on the thread that made it, then
    // again when the block dispatches it on the audio thread. The value callback runs once.
    EXPECT_EQ (listener.countOn (std::this_thread::get_id()), 1) << "at once, on the changing thread";

    block();
    EXPECT_EQ (listener.countOn (audio.id()), 1) << "again on the audio thread";
    EXPECT_EQ (listener.changes().back().value, -12.0f);
    ASSERT_EQ (host.callbackCount ("gain"), 1);
    EXPECT_EQ (lastCallbackValue (host, "gain"), -12.0f);
}

TEST_F (Routing, HundredHostChangesReachTheChainOnce)
{
    listenAfterFirstBlock ("gain");

    // Loop index 99 is odd, so the last value written is 2.
    for (int i = 0; i < 100; ++i)
        registry.setValue ("gain", (float) (i % 2 == 0 ? 1 : 2));

    block();
    const auto onAudio = listener.changes();
    int dispatched = 0;

    for (const auto& c : onAudio)
    {
        if (c.thread != audio.id())
            continue;

        ++dispatched;
        // Every one of the 100 queued dispatches reads the value as it is at dispatch time, so all
        // of them see 2. The value callback runs only once.
        EXPECT_EQ (c.value, 2.0f) << "each dispatch reads the value as it is now";
    }

    EXPECT_EQ (dispatched, 100);
    ASSERT_EQ (host.callbacks.size(), 1u);
    EXPECT_EQ (host.callbacks[0].value, 2.0f);
    EXPECT_EQ (registry.declarations.at ("gain").cachedValue.load(), 2.0f);
}

TEST_F (Routing, FullChangeQueueDropsAndTheNextBlockResyncsEveryCallback)
{
    listenAfterFirstBlock ("reset");

    // maxWaiting entries fill the queue, 2047 as the UpdateFifo test shows. Any further change is
    // dropped and marks a resync.
    for (int i = 0; i < ParameterManager::UpdateFifo::maxWaiting; ++i)
        registry.setValue ("reset", (float) (i % 2));

    EXPECT_FALSE (registry.isResyncPending()) << "2047 identifiers fit";
    registry.setValue ("gain", 12.0f);
    EXPECT_TRUE (registry.isResyncPending()) << "the 2048th is dropped";

    block();
    // All 2047 queued entries are dispatched. The resync then runs every value callback once with
    // the current values.
    EXPECT_EQ (listener.countOn (audio.id()), 2047);
    EXPECT_FALSE (registry.isResyncPending());
    EXPECT_EQ (host.callbacks.size(), 3u) << "every value callback, each once";

    for (const auto& c : host.callbacks)
        EXPECT_EQ (c.value, registry.getValue (c.id)) << c.id;

    // The dropped change never reached the audio thread's dispatch; the resync still brings the
    // value the links read as the previous one up to date.
    for (const auto& [id, d] : registry.declarations)
        EXPECT_EQ (d.cachedValue.load(), registry.getValue (id)) << id;
}

TEST (UpdateFifo, HoldsAtMost2047Identifiers)
{
    ParameterManager::UpdateFifo fifo;
    const juce::String ids[] { "a", "b", "c" };

    // The identifiers cycle through a, b and c, so the queue holds repeats.
    for (int i = 0; i < ParameterManager::UpdateFifo::maxWaiting; ++i)
        ASSERT_TRUE (fifo.addToFIFO (&ids[i % 3], 1)) << i;

    EXPECT_EQ (fifo.getNumReady(), 2047);
    // A full queue refuses the add and keeps its count.
    EXPECT_FALSE (fifo.addToFIFO (&ids[0], 1));
    EXPECT_EQ (fifo.getNumReady(), 2047);

    juce::String out;

    for (int i = 0; i < ParameterManager::UpdateFifo::maxWaiting; ++i)
    {
        ASSERT_EQ (fifo.readFromFIFO (&out, 1), 1);
        ASSERT_EQ (out, ids[i % 3]) << "in order, duplicates kept";
    }

    // An empty queue reads nothing and returns 0, and each read frees a place for a new add.
    EXPECT_EQ (fifo.readFromFIFO (&out, 1), 0);
    EXPECT_TRUE (fifo.addToFIFO (&ids[1], 1)) << "room again after reading";
}

TEST_F (Routing, CacheKeepsItsValueWhileAPresetLoads)
{
    block();
    registry.loadingPreset = true;
    // While loadingPreset is set, a change on the audio thread updates the value but leaves the
    // cached value at 0.
    audio.run ([this] { registry.setValue ("gain", 9.0f); });
    EXPECT_EQ (registry.declarations.at ("gain").cachedValue.load(), 0.0f);

    block();
    EXPECT_EQ (registry.getValue ("gain"), 9.0f);
    EXPECT_EQ (registry.declarations.at ("gain").cachedValue.load(), 0.0f);

    registry.loadingPreset = false;
    // With the flag cleared, a setValue on the audio thread updates the cached value at once,
    // without a block.
    audio.run ([this] { registry.setValue ("gain", 3.0f); });
    EXPECT_EQ (registry.declarations.at ("gain").cachedValue.load(), 3.0f);
}

TEST_F (Routing, StateJustLoadedClearsAtTheFirstBlockWithoutALoad)
{
    registry.stateJustLoaded = true;
    registry.loadingState = true;
    // The flag survives any block run while loadingState is set, and clears at the first block
    // after that.
    block();
    EXPECT_TRUE (registry.stateJustLoaded);

    registry.loadingState = false;
    block();
    EXPECT_FALSE (registry.stateJustLoaded);
}

TEST_F (Routing, ListenersRunInRegistrationOrderAndRemovalTakesEffectAtOnce)
{
    std::vector<char> calls;
    RecordingListener a, b, c, d;
    // During the first pass, `a` removes `b` before `b`'s turn and adds `d`. `d` is not called
    // until the next pass.
    a.onChange = [&] { calls.push_back ('a'); registry.removeParameterListener ("gain", &b); registry.addParameterListener ("gain", &d); };
    b.onChange = [&] { calls.push_back ('b'); };
    c.onChange = [&] { calls.push_back ('c'); };
    d.onChange = [&] { calls.push_back ('d'); };

    for (auto* l : { &a, &b, &c })
        registry.addParameterListener ("gain", l);

    // A repeated add of `c` and an add of nullptr change nothing, so `c` is called only once per
    // pass.
    registry.addParameterListener ("gain", &c);
    registry.addParameterListener ("gain", nullptr);
    registry.setValue ("gain", 1.0f);
    EXPECT_EQ (calls, (std::vector<char> { 'a', 'c' })) << "b removed before its turn, d added during the pass";

    calls.clear();
    registry.setValue ("gain", 2.0f);
    EXPECT_EQ (calls, (std::vector<char> { 'a', 'c', 'd' }));

    for (auto* l : { &a, &b, &c, &d })
        registry.removeParameterListener ("gain", l);
}

TEST (OrderedListenerList, NestedPassesSkipWhatWasRemoved)
{
    struct Counter { int calls = 0; };
    quendril::OrderedListenerList<Counter> list;
    Counter first, second, third;
    list.add (&first);
    list.add (&second);
    list.add (&third);

    bool nested = false;
    // The outer pass calls `first`. The nested pass then calls `first`, calls `second` (which
    // removes `first`), and calls `third`, after which `third` is removed. The outer pass goes on
    // to `second` and skips `third`. That gives counts of 2, 2 and 1, with only `second` left in
    // the list.
    list.call ([&] (Counter& c)
    {
        ++c.calls;

        if (&c == &first && ! nested)
        {
            nested = true;
            list.call ([&] (Counter& inner)
            {
                ++inner.calls;

                if (&inner == &second)
                    list.remove (&first);
            });
            list.remove (&third);
        }
    });

    EXPECT_EQ (first.calls, 2);
    EXPECT_EQ (second.calls, 2) << "the outer pass still reaches the listener after the removed one";
    EXPECT_EQ (third.calls, 1) << "called by the inner pass, then removed before the outer reached it";
    EXPECT_EQ (list.size(), 1u);
}

TEST_F (Routing, ChangesFromAnotherThreadWhileBlocksRun)
{
    listenAfterFirstBlock ("gain");
    std::atomic<bool> done { false };
    constexpr int numChanges = 500;

    std::thread automation ([&]
    {
        for (int i = 1; i <= numChanges; ++i)
        {
            // Changes to "gain" and to the hidden "reset" interleave while the main thread keeps
            // running blocks.
            registry.setValue ("gain", (float) (i % 40));
            registry.setValue ("reset", (float) (i % 2));
        }
        done = true;
    });

    while (! done)
        block();

    automation.join();
    // A last block after the join dispatches whatever the final loop iterations queued.
    block();

    // The loop ends at 500, and 500 % 40 = 20. The value, the cached value and the last "gain"
    // callback must all agree on 20.
    EXPECT_EQ (registry.getValue ("gain"), (float) (numChanges % 40));
    EXPECT_EQ (registry.declarations.at ("gain").cachedValue.load(), registry.getValue ("gain"));

    float lastGain = -1.0f;

    for (const auto& c : host.callbacks)
        if (c.id == "gain")
            lastGain = c.value;

    EXPECT_EQ (lastGain, registry.getValue ("gain")) << "the chain ends on the final value";
}
