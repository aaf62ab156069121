// The chain as a whole: the power and bypass fade, preparation, mono buses and the Pre/Post switch.
#include "tests/engine/ProcessorFixture.h"

namespace
{
constexpr int fadeSamples = 1680; // 0.035 s at 48 kHz

/** A chain whose wet signal is plainly not its input: everything off but +6 dB of input gain. */
struct PoweredChain : ::testing::Test
{
    PoweredChain()
    {
        f.isolate();
        f.set ("input_gain", 6.0f);
        f.render (8192, sineInput); // start-up fades and the first order switch settle
    }

    juce::AudioBuffer<float> run (int n) { return f.render (n, sineInput); }

    float inputAt (int channel, int index) const { return sineInput (channel, index); }

    ProcessorFixture f;
};

bool equalsInput (const juce::AudioBuffer<float>& out, int firstRendered, int from)
{
    for (int c = 0; c < out.getNumChannels(); ++c)
        for (int i = from; i < out.getNumSamples(); ++i)
            if (out.getSample (c, i) != sineInput (c, firstRendered + i))
                return false;
    return true;
}
} // namespace

TEST_F (PoweredChain, PowerOffFadesToExactlyTheInput)
{
    const auto start = f.renderedSamples;
    auto wet = run (512);
    EXPECT_FALSE (equalsInput (wet, start, 0)) << "the wet chain should differ from its input";

    f.set ("power", 0.0f);
    const auto fadeStart = f.renderedSamples;
    auto out = run (4096);
    EXPECT_FALSE (equalsInput (out, fadeStart, fadeSamples - 64));
    EXPECT_TRUE (equalsInput (out, fadeStart, fadeSamples + 512)); // whole blocks after the ramp
}

TEST_F (PoweredChain, OnlyPowerOnAndBypassOffLetTheChainRun)
{
    struct Case { float power, bypass; bool wet; };
    const Case cases[] = { { 1, 0, true }, { 0, 0, false }, { 1, 1, false }, { 0, 1, false } };

    for (const auto& c : cases)
    {
        f.set ("power", c.power);
        f.set ("host_bypass", c.bypass);
        run (4096);
        const auto start = f.renderedSamples;
        EXPECT_EQ (! equalsInput (run (512), start, 0), c.wet) << c.power << " " << c.bypass;
    }
}

TEST_F (PoweredChain, HostBypassThroughTheBypassParameterFades)
{
    f.processor->getBypassParameter()->setValueNotifyingHost (1.0f);
    run (4096);
    const auto start = f.renderedSamples;
    EXPECT_TRUE (equalsInput (run (512), start, 0));
}

TEST_F (PoweredChain, PreparingAgainWhileOffStaysDry)
{
    f.set ("power", 0.0f);
    run (4096);
    f.processor->prepareToPlay (44100.0, 256);
    const auto start = f.renderedSamples;
    EXPECT_TRUE (equalsInput (f.render (256, sineInput, 256), start, 0));
}

TEST (ChainFrame, MonoBusEqualsTheLeftOfStereoWithSilentRight)
{
    ProcessorFixture mono (48000.0, 512, 1);
    ProcessorFixture stereo (48000.0, 512, 2);
    auto leftOnly = [] (int channel, int i) { return channel == 0 ? sineInput (0, i) : 0.0f; };

    const auto a = mono.render (24000, leftOnly);
    const auto b = stereo.render (24000, leftOnly);
    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

TEST (ChainFrame, OrderSwitchCompletesAndARequestForTheCurrentOrderCancelsIt)
{
    ProcessorFixture f;
    f.renderSilence (8192);
    EXPECT_TRUE (f.effect().isSequencerPre()); // the default "Pre" was reached from the initial "Post"
    EXPECT_FALSE (f.effect().isOrderSwitchPending());

    f.set ("pre_post_sequencer", 1.0f);
    f.renderSilence (512);
    EXPECT_TRUE (f.effect().isOrderSwitchPending()); // sections are still fading out
    f.renderSilence (8192);
    EXPECT_FALSE (f.effect().isOrderSwitchPending());
    EXPECT_FALSE (f.effect().isSequencerPre());

    f.set ("pre_post_sequencer", 0.0f);
    f.renderSilence (64);
    f.set ("pre_post_sequencer", 1.0f);
    f.renderSilence (64);
    EXPECT_FALSE (f.effect().isOrderSwitchPending());
    f.renderSilence (8192);
    EXPECT_FALSE (f.effect().isSequencerPre()); // order follows the parameter
}

TEST (ChainFrame, BlocksOfAnySizeStayFinite)
{
    ProcessorFixture f (48000.0, 64);
    for (int size : { 0, 1, 7, 64, 200 }) // 200: more than prepared, processed in pieces
    {
        const auto out = f.render (std::max (size, 1) * 3, sineInput, std::max (size, 1));
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (c, i)));
    }
}

TEST (ChainFrame, BlocksLongerThanPreparedSoundLikeBlocksThatFit)
{
    ProcessorFixture small (48000.0, 256);
    ProcessorFixture large (48000.0, 1024);
    for (auto* f : { &small, &large })
    {
        f->set ("rhythm_step_size", 4); // "1/32": 3000 samples a step at 120 BPM
        for (int step = 2; step <= 16; step += 2)
            f->set ("power_" + juce::String (step), 0.0f);
    }

    const auto a = small.render (24000, sineInput, 600);
    const auto b = large.render (24000, sineInput, 600);
    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

// Pre, Post and back to Pre within the fade: the cancelled switch gives the distortion, held off
// while it waited, its stored power back, so the chain sounds as if nothing had been asked. The
// delay, reverb and filter are off: the dip of their wet levels while the switch waited would
// echo on in their tails.
TEST (ChainFrame, CancelledOrderSwitchGivesTheDistortionItsPowerBack)
{
    ProcessorFixture switched, steady;
    for (auto* f : { &switched, &steady })
    {
        for (auto* id : { "delay_power", "reverb_power", "filter_power" })
            f->set (id, 0.0f);
        f->render (48000, sineInput);
    }

    switched.set ("pre_post_sequencer", 1.0f);
    steady.render (64, sineInput);
    switched.render (64, sineInput);
    switched.set ("pre_post_sequencer", 0.0f);

    const auto a = switched.render (48000, sineInput);
    const auto b = steady.render (48000, sineInput);
    EXPECT_TRUE (switched.effect().distortion.getIsPowered());
    EXPECT_FALSE (switched.effect().isOrderSwitchPending());
    EXPECT_TRUE (switched.effect().isSequencerPre());
    for (int c = 0; c < 2; ++c)
        for (int i = 24000; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << c << " " << i;
}
