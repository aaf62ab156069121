// How the host's transport becomes the gate's loop phase and the delay's tempo.
#include "tests/plugin/ProcessorFixture.h"

namespace
{
struct Transport : ::testing::Test
{
    Transport() { f.advancePlayHead = false; f.set ("rhythm_step_size", 3); } // "1/16": a loop of one bar

    void block (int n = 512) { f.renderSilence (n); }
    SequencerTransport& t() { return f.effect().transport; }

    ProcessorFixture f;
};
} // namespace

TEST_F (Transport, PhaseAndIncrementFollowTheHostPosition)
{
    f.playHead.info.setPpqPosition (5.0);
    block();
    EXPECT_DOUBLE_EQ (t().stepPhase, 0.25);
    EXPECT_DOUBLE_EQ (t().stepPhaseIncrement, 1.0 / 96000.0);
}

TEST_F (Transport, BarIsAlwaysFourQuartersAndTempoHasFloatPrecision)
{
    f.playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 7, 8 });
    f.playHead.info.setBpm (120.3);
    f.playHead.info.setPpqPosition (2.0);
    block();
    EXPECT_EQ (t().timeSigNumerator, 4.0);
    EXPECT_EQ (t().timeSigDenominator, 4.0);
    EXPECT_EQ (t().transportBpm, (double) 120.3f);
    EXPECT_DOUBLE_EQ (t().stepPhase, 0.5);
}

TEST_F (Transport, StoppedTransportRunsOnFromTheSecondBlock)
{
    f.playHead.info.setPpqPosition (8.0);
    block();
    f.playHead.info.setIsPlaying (false);
    block();
    EXPECT_EQ (t().transportPosition, 8.0);
    block();
    EXPECT_EQ (t().transportPosition, 8.021333694458008);
}

TEST_F (Transport, WithoutAPositionAStoppedTransportStays)
{
    f.playHead.info.setBpm (90.0);
    f.playHead.info.setPpqPosition (1.0);
    f.playHead.info.setIsPlaying (false);
    block();
    block();
    const auto phase = t().stepPhase;
    const auto increment = t().stepPhaseIncrement;

    f.playHead.hasPosition = false;
    block();
    EXPECT_EQ (t().transportBpm, 90.0);
    EXPECT_EQ (t().stepPhase, phase);
    EXPECT_EQ (t().stepPhaseIncrement, increment);
}

// Hosts that follow the LV2 time convention send a position only when the transport changes.
TEST_F (Transport, WithoutAPositionAPlayingTransportRunsOnAndANewPositionJumps)
{
    f.playHead.info.setBpm (90.0);
    f.playHead.info.setPpqPosition (5.0);
    block (300);
    f.playHead.hasPosition = false;
    for (int n = 1; n <= 3; ++n)
    {
        block (300);
        const double quarters = 5.0 + n * 300 * 90.0 / (60.0 * 48000.0);
        EXPECT_EQ (t().transportPosition, (double) (float) quarters) << n;
        EXPECT_DOUBLE_EQ (t().stepPhase, std::fmod ((double) (float) quarters * 0.25, 1.0)) << n;
        EXPECT_TRUE (t().transportPlaying);
    }

    f.playHead.hasPosition = true;
    f.playHead.info.setPpqPosition (2.0);
    block();
    EXPECT_DOUBLE_EQ (t().stepPhase, 0.5);
}

TEST_F (Transport, APositionCarriedOnForLongDoesNotDrift)
{
    // Far into a song a float's step is larger than a block's rounding: rounded block by block,
    // the carried position would wander off the host's grid.
    f.playHead.info.setPpqPosition (1000.0);
    block (64);
    f.playHead.hasPosition = false;
    const int blocks = 3000;
    for (int n = 0; n < blocks; ++n)
        block (64);
    EXPECT_EQ (t().transportPosition, (double) (float) (1000.0 + blocks * 64 / 24000.0));
}

TEST_F (Transport, APlayingPositionWithoutQuartersIsPlacedByItsSampleTimeAndTempo)
{
    juce::AudioPlayHead::PositionInfo fromSamples;
    fromSamples.setIsPlaying (true);
    fromSamples.setBpm (90.0);
    fromSamples.setTimeInSamples (80000); // 80000 / 48000 s at 90 BPM: 2.5 quarter notes
    f.playHead.info = fromSamples;
    block();
    EXPECT_DOUBLE_EQ (t().transportPosition, 2.5);
    EXPECT_DOUBLE_EQ (t().stepPhase, 0.625);

    // Without a tempo the sample time cannot be placed: the timeline's start, as before.
    juce::AudioPlayHead::PositionInfo withoutTempo;
    withoutTempo.setIsPlaying (true);
    withoutTempo.setTimeInSamples (80000);
    f.playHead.info = withoutTempo;
    block();
    EXPECT_EQ (t().transportPosition, 0.0);
}

TEST_F (Transport, FreeLoopAdvancesOneIncrementPerSampleWithoutPlayHead)
{
    f.set ("rhythm_loop_sync", 0);
    f.set ("rhythm_loop_size", 10); // 1600 ms for sixteen steps
    block();
    f.playHead.hasPosition = false;
    for (int i = 0; i < 3; ++i)
    {
        const auto last = t().samplePhase;
        block (1);
        EXPECT_NEAR (t().stepPhase, std::fmod (last + t().stepPhaseIncrement, 1.0), 1e-12);
    }
    EXPECT_NEAR (t().stepPhaseIncrement, 1000.0 / (1600.0 * 48000.0), 1e-15);
}

TEST_F (Transport, HostTempoThatIsNotPositiveAndFiniteIsIgnored)
{
    f.playHead.info.setBpm (100.0);
    block();
    for (double bad : { 0.0, -1.0, std::nan ("") })
    {
        f.playHead.info.setBpm (bad);
        block();
        EXPECT_EQ (t().transportBpm, 100.0) << bad;
        EXPECT_TRUE (std::isfinite (t().stepPhase));
        EXPECT_GT (t().stepPhaseIncrement, 0.0);
    }
}

// A count-in before the song's start: the loop does not wrap back into its end, it waits on step 0
// with the gate open, whatever the skew, until the song starts.
TEST (PreRoll, PositionBeforeTheSongStartPlaysStepZeroWithTheTrimOpen)
{
    for (const float skew : { 0.0f, 100.0f, -100.0f })
    {
        SCOPED_TRACE (skew);
        ProcessorFixture f;
        f.isolate();
        f.set ("rhythm_step_size", 3); // "1/16"
        f.set ("rhythm_trim", 50);
        f.set ("rhythm_attack", 0);
        f.set ("rhythm_release", 0);
        f.set ("rhythm_skew", skew);
        f.playHead.info.setPpqPosition (-0.3);

        const auto out = f.render (4800, [] (int, int) { return 0.5f; }); // to quarter -0.1
        EXPECT_EQ (f.effect().gate.currentStep.load(), 0);
        EXPECT_LT (f.effect().transport.stepPhase, 0.0);
        for (int i = 2400; i < out.getNumSamples(); ++i)
            ASSERT_NEAR (out.getSample (0, i), 0.5f, 1.0e-3f) << i;
    }
}
