// Links between parameters: minimum gap, offset, inverted offset, mirror and switch, worked out
// on the audio thread only.
#include "ParameterManagerTestSupport.h"

using namespace registry_test;

namespace
{
/** Two linked parameters "first" and "second" (plus "on", a switch from 0 to 1) and an audio thread. */
class LinkRig
{
public:
    // Registration runs after addLink so the declarations are registered with the link already
    // known; a link added after a declaration leaves that declaration unmarked. The closing block
    // consumes the registration's queue of value callbacks, so each test starts with nothing
    // pending.
    LinkRig (LinkInfo link, std::function<void (RegistryHost&)> declareLinked)
        : deltaProperty (link.getDeltaProperty())
    {
        declareLinked (host);
        host.declareFloat ("on", 0.0f, 1.0f);
        host.registry.addLink (link);
        host.registerAll();
        block();
    }

    // The returned lambda declares "first" before "second". Only "second" is given `end` as its
    // default; "first" takes whatever declareFloat gives by default.
    static std::function<void (RegistryHost&)> plain (float start, float end)
    {
        return [=] (RegistryHost& h) { h.declareFloat ("first", start, end); h.declareFloat ("second", start, end, end); };
    }

    // The links are worked out only inside applyPendingUpdates, so a change shows up in the
    // partner only after this has run on the audio thread.
    void block() { audio.run ([this] { registry.applyPendingUpdates(); }); }

    /** A change made as the host or an editor would, off the audio thread, then the block that
        re-dispatches it and works out the links. */
    void change (std::function<void()> task)
    {
        // The task runs on the calling thread and queues its change. The following block is what
        // dispatches that change and applies any link.
        task();
        block();
    }

    /** Puts both values in place without any link reacting: the block after a load moves nothing. */
    void settle (float first, float second, bool normalised = false)
    {
        // With stateJustLoaded set, the next block leaves the links alone, so a pair that breaks a
        // rule stays as given. That block also clears the flag, so the rig leaves this call with
        // the links live again.
        registry.stateJustLoaded = true;
        set ("first", first, normalised);
        set ("second", second, normalised);
        block();
    }

    // The normalised setter takes 0 to 1 across the declared range. The plain setter takes a value
    // in the parameter's own units.
    void set (const juce::String& id, float value, bool normalised)
    {
        if (normalised)
            registry.setNormValue (id, value);
        else
            registry.setValue (id, value);
    }

    // The delta goes into the live tree under the state lock. loadLinkDeltas then has the registry
    // take up the value just written.
    void setStoredDelta (float delta)
    {
        const juce::ScopedLock stateTurn (registry.getStateLock());
        registry.valueTreeState->state.setProperty (deltaProperty, (double) delta, nullptr);
        registry.loadLinkDeltas();
    }

    // The value comes from a copy filled by writeValuesIntoStateCopy, which is what a saved state
    // would carry. It can differ from liveDelta, as the inverted-offset test shows with 3 against
    // 1.
    float savedDelta()
    {
        auto copy = registry.valueTreeState->copyState();
        registry.writeValuesIntoStateCopy (copy);
        return (float) (double) copy[deltaProperty];
    }

    // The delta as it sits in the live tree right now. Compared with savedDelta, it shows whether
    // a block changed the tree itself.
    float liveDelta() const { return (float) (double) registry.valueTreeState->state[deltaProperty]; }

    float first() const { return registry.getValue ("first"); }
    float second() const { return registry.getValue ("second"); }
    float firstNorm() const { return registry.getNormalizedValue ("first"); }
    float secondNorm() const { return registry.getNormalizedValue ("second"); }

    // `host` must be declared before `registry`, because members are initialised in declaration
    // order and the reference binds to host.registry.
    RegistryHost host;
    ParameterManager& registry = host.registry;
    AudioThread audio;
    // The tree property that holds the link's stored offset. When the link has the switch "on", it
    // is named "on_delta".
    juce::Identifier deltaProperty;
};

// The pair must stay at least 0.1 apart on the normalised scale, with no switch identifier. The
// expected results put "second" at or above "first" plus 0.1.
LinkInfo gapLink() { return { "first", "second", {}, LinkInfo::MinimumGap, LinkInfo::Normalised, 0.1f }; }

// Records the thread of each host-side value change, so a test can tell which thread the link's
// move came from.
class HostChangeRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    void parameterValueChanged (int, float) override { threads.push_back (std::this_thread::get_id()); }
    void parameterGestureChanged (int, bool) override {}
    std::vector<std::thread::id> threads;
};
} // namespace

TEST (ParameterLinks, MinimumGapPushesThePartner)
{
    struct Case
    {
        const char* what;
        float first, second;
        bool moveFirst;
        float to, expectedFirst, expectedSecond;
    };

    // The cases trace as follows. In "first near the top", first moves to 0.95, which needs second
    // at 1.05; second clamps to 1.0, so first is pushed back to 0.9. In "second near the bottom",
    // second moves to 0.05, which needs first at -0.05; first clamps to 0, so second is pushed up
    // to 0.1. When the gap is exactly 0.1, or wider, nothing else moves.
    const Case cases[] {
        { "first into the gap", 0.0f, 0.55f, true, 0.5f, 0.5f, 0.6f },
        { "first near the top", 0.0f, 0.97f, true, 0.95f, 0.9f, 1.0f },
        { "second near the bottom", 0.2f, 1.0f, false, 0.05f, 0.0f, 0.1f },
        { "exactly the gap", 0.0f, 0.6f, true, 0.5f, 0.5f, 0.6f },
        { "second well above", 0.3f, 0.5f, false, 0.9f, 0.3f, 0.9f },
    };

    for (const auto& c : cases)
    {
        // Each case gets a new rig, so no case starts from the values another left behind.
        LinkRig rig (gapLink(), LinkRig::plain (0.0f, 1.0f));
        rig.settle (c.first, c.second, true);
        rig.change ([&] { rig.registry.setNormValue (c.moveFirst ? "first" : "second", c.to); });
        EXPECT_NEAR (rig.firstNorm(), c.expectedFirst, 1.0e-6f) << c.what;
        EXPECT_NEAR (rig.secondNorm(), c.expectedSecond, 1.0e-6f) << c.what;
    }
}

TEST (ParameterLinks, MinimumGapOnTheFrequencyWindows)
{
    auto frequencies = [] (RegistryHost& h)
    {
        // The two windows overlap. The expectations show "first" held at or below 0.9 and "second"
        // at or above 0.1 on their normalised scales.
        h.declare ("first", ParamData::Float, 20.0f).range = ParamData::generateFrequencyRange (20.0f, 20000.0f, 0.0f, 0.9f);
        h.declare ("second", ParamData::Float, 20000.0f).range = ParamData::generateFrequencyRange (20.0f, 20000.0f, 0.1f, 1.0f);
    };

    {
        LinkRig rig (gapLink(), frequencies);
        rig.settle (0.0f, 0.5f, true);
        // Asking for 1.0 would need "second" at 1.1. "second" stops at 1.0, so "first" ends at
        // 0.9.
        rig.change ([&] { rig.registry.setNormValue ("first", 1.0f); });
        EXPECT_NEAR (rig.firstNorm(), 0.9f, 1.0e-5f) << "held at the top of its window";
        EXPECT_NEAR (rig.secondNorm(), 1.0f, 1.0e-5f);
    }
    {
        LinkRig rig (gapLink(), frequencies);
        rig.settle (0.5f, 1.0f, true);
        // "second" cannot go below 0.1 in its window, and the gap then puts "first" at 0.0.
        rig.change ([&] { rig.registry.setNormValue ("second", 0.0f); });
        EXPECT_NEAR (rig.secondNorm(), 0.1f, 1.0e-5f);
        EXPECT_NEAR (rig.firstNorm(), 0.0f, 1.0e-5f);
    }
}

TEST (ParameterLinks, ChangeOffTheAudioThreadMovesThePartnerAtTheNextBlock)
{
    LinkRig rig (gapLink(), LinkRig::plain (0.0f, 1.0f));
    rig.settle (0.0f, 0.97f, true);

    HostChangeRecorder hostSees;
    rig.registry.getParam ("second")->addListener (&hostSees);

    // The change is made on the test thread with no block run yet. The partner must still read
    // 0.97, and the host listener must have heard nothing.
    rig.registry.setNormValue ("first", 0.95f);
    EXPECT_NEAR (rig.secondNorm(), 0.97f, 1.0e-6f) << "links run only on the audio thread";
    EXPECT_TRUE (hostSees.threads.empty());

    rig.block();
    EXPECT_NEAR (rig.firstNorm(), 0.9f, 1.0e-6f);
    EXPECT_NEAR (rig.secondNorm(), 1.0f, 1.0e-6f);
    ASSERT_FALSE (hostSees.threads.empty());
    // The first change the host hears on "second" comes from the audio thread's block.
    EXPECT_EQ (hostSees.threads.front(), rig.audio.id());

    // The recorder is destroyed before the rig, so it is removed here rather than left in the
    // parameter's listener list.
    rig.registry.getParam ("second")->removeListener (&hostSees);
}

TEST (ParameterLinks, NothingMovesInTheBlockAfterALoad)
{
    using Load = void (ParameterManager::*) (const void*, int);

    // Both load paths take raw bytes and a size, so one member-pointer loop covers the two.
    for (Load load : { &ParameterManager::loadPresetState, &ParameterManager::restoreState })
    {
        LinkRig rig (gapLink(), LinkRig::plain (0.0f, 1.0f));
        auto state = rig.registry.valueTreeState->copyState();
        // These values break the gap, with "first" 0.3 above "second". The test checks that the
        // load keeps them as saved.
        state.getChildWithProperty ("id", "first").setProperty ("value", 0.8, nullptr);
        state.getChildWithProperty ("id", "second").setProperty ("value", 0.5, nullptr);
        const auto bytes = toBytes (state);

        (rig.registry.*load) (bytes.getData(), (int) bytes.getSize());
        rig.block();
        EXPECT_FLOAT_EQ (rig.first(), 0.8f) << "saved values keep their distance";
        EXPECT_FLOAT_EQ (rig.second(), 0.5f);
        EXPECT_FALSE (rig.registry.stateJustLoaded);

        // The gap applies again from here. "first" at 0.7 needs "second" at least at 0.8, so
        // "second" moves up from 0.5 to 0.8.
        rig.change ([&] { rig.registry.setNormValue ("first", 0.7f); });
        EXPECT_NEAR (rig.second(), 0.8f, 1.0e-6f) << "the next change restores the gap";
    }
}

TEST (ParameterLinks, OffsetKeepsTheStoredDistance)
{
    LinkRig rig ({ "first", "second", {}, LinkInfo::Offset, LinkInfo::Plain, 0.0f }, LinkRig::plain (0.0f, 10.0f));
    // The delta is "first" minus "second". Here, "first" at 5 gives "second" 5 − 0.2 = 4.8, and
    // "second" at 3 gives "first" 3.2.
    rig.setStoredDelta (0.2f);

    rig.change ([&] { rig.registry.setValue ("first", 5.0f); });
    EXPECT_FLOAT_EQ (rig.second(), 4.8f);

    rig.change ([&] { rig.registry.setValue ("second", 3.0f); });
    EXPECT_FLOAT_EQ (rig.first(), 3.2f);
}

TEST (ParameterLinks, InvertedOffsetMovesThePartnerTheOtherWay)
{
    LinkRig rig ({ "first", "second", {}, LinkInfo::InvertedOffset, LinkInfo::Plain, 0.0f }, LinkRig::plain (0.0f, 10.0f));
    rig.settle (2.0f, 1.0f);
    // The delta is set after settle. First moves from 2 to 3, up by 1, so second moves down by 1,
    // from 1 to 0. The saved delta becomes 3 − 0 = 3, while the live tree keeps 1.
    rig.setStoredDelta (1.0f);

    rig.change ([&] { rig.registry.setValue ("first", 3.0f); });
    EXPECT_FLOAT_EQ (rig.second(), 0.0f);
    EXPECT_FLOAT_EQ (rig.savedDelta(), 3.0f) << "a saved state carries the new offset";
    EXPECT_FLOAT_EQ (rig.liveDelta(), 1.0f) << "the audio thread leaves the tree alone";
}

TEST (ParameterLinks, SwitchCapturesTheDistanceAndGatesTheLink)
{
    LinkRig rig ({ "first", "second", "on", LinkInfo::Offset, LinkInfo::Plain, 0.0f }, LinkRig::plain (0.0f, 10.0f));
    // The delta property takes its name from the switch identifier.
    EXPECT_EQ (rig.deltaProperty.toString(), "on_delta");
    rig.settle (5.0f, 3.0f);

    // The switch counts as on only above 0.5. Here, "first" moves to 6 with no link applied.
    rig.change ([&] { rig.registry.setValue ("on", 0.5f); rig.registry.setValue ("first", 6.0f); });
    EXPECT_FLOAT_EQ (rig.second(), 3.0f) << "0.5 is off";

    // Turning the switch on captures the delta as "first" minus "second", which is 6 − 3 = 3.
    rig.change ([&] { rig.registry.setValue ("on", 0.75f); });
    EXPECT_FLOAT_EQ (rig.savedDelta(), 3.0f) << "first minus second when it turns on";

    // With the delta at 3, "first" at 8 puts "second" at 8 − 3 = 5.
    rig.change ([&] { rig.registry.setValue ("first", 8.0f); });
    EXPECT_FLOAT_EQ (rig.second(), 5.0f);
}

TEST (ParameterLinks, MirrorFollowsEitherSide)
{
    // A mirror link stores no delta: the partner takes the same plain value, whichever side moves.
    LinkRig rig ({ "first", "second", {}, LinkInfo::Mirror, LinkInfo::Plain, 0.0f }, LinkRig::plain (0.0f, 10.0f));

    rig.change ([&] { rig.registry.setValue ("first", 4.0f); });
    EXPECT_FLOAT_EQ (rig.second(), 4.0f);

    rig.change ([&] { rig.registry.setValue ("second", 7.0f); });
    EXPECT_FLOAT_EQ (rig.first(), 7.0f);
}
