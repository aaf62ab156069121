// How the host's transport becomes the gate's loop phase and the delay's tempo.
#include "tests/engine/ProcessorFixture.h"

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

// LV2 hosts send a position at the stop and then nothing: the stopped transport runs on as it
// does when the host repeats its position, so both formats step alike.
TEST_F (Transport, WithoutAPositionAStoppedTransportRunsOnBlockByBlock)
{
    f.playHead.info.setBpm (90.0);
    f.playHead.info.setPpqPosition (1.0);
    block();
    f.playHead.info.setIsPlaying (false);
    block();
    EXPECT_EQ (t().transportPosition, 1.0);

    f.playHead.hasPosition = false;
    for (int n = 1; n <= 3; ++n)
    {
        block();
        const double quarters = 1.0 + n * 512 * 90.0 / (60.0 * 48000.0);
        EXPECT_EQ (t().transportPosition, (double) (float) quarters) << n;
        EXPECT_DOUBLE_EQ (t().stepPhase, std::fmod ((double) (float) quarters * 0.25, 1.0)) << n;
        EXPECT_EQ (t().transportBpm, 90.0);
        EXPECT_FALSE (t().transportPlaying);
    }
}

TEST_F (Transport, ATransportStartTakesTheHostsPositionEvenWhereItStopped)
{
    f.playHead.info.setPpqPosition (8.0);
    block();
    f.playHead.info.setIsPlaying (false);
    for (int n = 0; n < 3; ++n)
        block();
    ASSERT_GT (t().transportPosition, 8.0);

    f.playHead.info.setIsPlaying (true);
    block();
    EXPECT_EQ (t().transportPosition, 8.0);
}

// A host that says it plays but gives no position, or one that never moves (sample 0 and no tempo
// in every block), would otherwise start the loop again at every block.
TEST_F (Transport, APlayingHostThatGivesNoMovingPositionRunsOnAtItsTempo)
{
    juce::AudioPlayHead::PositionInfo sampleZero;
    sampleZero.setIsPlaying (true);
    sampleZero.setTimeInSamples (0);
    juce::AudioPlayHead::PositionInfo sameQuarter;
    sameQuarter.setIsPlaying (true);
    sameQuarter.setBpm (90.0);
    sameQuarter.setPpqPosition (3.0);

    const struct Case
    {
        const char* host;
        std::optional<juce::AudioPlayHead::PositionInfo> position;
        double start, bpm;
    } cases[] { { "no position", std::nullopt, 0.0, 120.0 },
                { "sample 0 without tempo", sampleZero, 0.0, 120.0 },
                { "one quarter", sameQuarter, 3.0, 90.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.host);
        ProcessorFixture host;
        host.advancePlayHead = false;
        host.set ("rhythm_step_size", 3);
        host.playHead.hasPosition = c.position.has_value();
        if (c.position)
            host.playHead.info = *c.position;

        for (int n = 0; n < 40; ++n)
        {
            host.renderSilence (480);
            const double quarters = c.start + n * 480 * c.bpm / (60.0 * 48000.0);
            ASSERT_EQ (host.effect().transport.transportPosition, (double) (float) quarters) << n;
        }
        // 40 blocks of 10 ms: the steps moved on, they did not start again at every block.
        const auto stepsPlayed = 40 * 480 * c.bpm / (60.0 * 48000.0) * 4.0;
        EXPECT_EQ (host.effect().gate.currentStep.load(), (int) std::floor (c.start * 4.0 + stepsPlayed - 1.0e-9) % 16);
    }
}

// Hours of a stopped host, or of one that sends no position, without real time: the carried
// position stays within a sample of where the tempo puts each block's start.
TEST (TransportRunOn, ThreeHoursStoppedStayWithinOneSample)
{
    const struct Case
    {
        int frames;
        double rate, bpm;
        bool hostRepeatsItsPosition;
    } cases[] { { 64, 48000.0, 120.0, true },  { 512, 48000.0, 120.0, true }, { 64, 96000.0, 60.0, true },
                { 64, 48000.0, 120.0, false }, { 512, 44100.0, 97.0, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.frames << " frames, " << c.rate << " Hz, " << c.bpm << " BPM, "
                                         << (c.hostRepeatsItsPosition ? "stopped position" : "no position"));
        SequencerTransport t;
        HostPosition stopped;
        stopped.bpm = c.bpm;
        stopped.quarters = 16.0;
        HostPosition playing = stopped;
        playing.playing = true;

        const double quartersPerSample = c.bpm / (60.0 * c.rate);
        const auto blocks = (std::int64_t) (3.0 * 3600.0 * c.rate / c.frames);
        double worst = 0.0;
        for (std::int64_t n = 0; n < blocks; ++n)
        {
            // Playing, then the first stopped block: both take the host's position; from the
            // second stopped block on it runs on.
            t.followHost (n == 0 ? &playing : n == 1 || c.hostRepeatsItsPosition ? &stopped : nullptr, c.rate);
            t.lastBlockLength = c.frames;
            const double expected = 16.0 + (double) std::max<std::int64_t> (0, n - 1) * c.frames * quartersPerSample;
            worst = std::max (worst, std::abs (t.runningPosition - expected));
        }
        EXPECT_LT (worst, quartersPerSample);
        EXPECT_FALSE (t.transportPlaying);
    }
}

TEST_F (Transport, AFreeLoopKeepsSteppingAtItsOwnRateWhileTheHostIsStopped)
{
    f.set ("rhythm_loop_sync", 0);
    f.set ("rhythm_loop_size", 10); // ten steps a second
    f.playHead.info.setIsPlaying (false);

    int changes = 0;
    auto last = t().samplePhase;
    auto lastStep = f.effect().gate.currentStep.load();
    for (int n = 0; n < 100; ++n) // one second
    {
        block (480);
        EXPECT_NEAR (t().samplePhase, std::fmod (last + 480 * t().stepPhaseIncrement, 1.0), 1.0e-9) << n;
        last = t().samplePhase;
        const auto step = f.effect().gate.currentStep.load();
        changes += step != lastStep;
        lastStep = step;
    }
    EXPECT_NEAR (changes, 10, 1);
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

    // Without a tempo it is placed at 120 BPM, the tempo the block then runs at.
    juce::AudioPlayHead::PositionInfo withoutTempo;
    withoutTempo.setIsPlaying (true);
    withoutTempo.setTimeInSamples (96000);
    f.playHead.info = withoutTempo;
    block();
    EXPECT_DOUBLE_EQ (t().transportPosition, 4.0);
    EXPECT_EQ (t().transportBpm, 120.0);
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
