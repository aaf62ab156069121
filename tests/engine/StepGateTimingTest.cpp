// When the gate's steps change: step sizes, the free rate, skew, reset and wrap.
#include "tests/engine/StepGateTestSupport.h"

#include <cmath>

namespace
{
constexpr double kSkewInverseExponent = 0.17677669529663687; // 2^-2.5

/** Loop phase at which warped phase `x` is reached under full positive or negative skew. */
double unskewed (double x, bool positive)
{
    return positive ? std::pow (x, kSkewInverseExponent) : 1.0 - std::pow (1.0 - x, kSkewInverseExponent);
}

struct StepLengthCase
{
    const char* name;
    double sampleRate;
    double bpm;
    bool synced;
    float stepSize; // "rhythm_step_size" choice, when synced
    int samplesPerStep;
};

const StepLengthCase stepLengthCases[] = {
    { "1/16 at 120 BPM, 48 kHz", 48000.0, 120.0, true, 3, 6000 },
    { "1/8 at 120 BPM, 48 kHz", 48000.0, 120.0, true, 2, 12000 },
    { "1/8 at 120 BPM, 44.1 kHz", 44100.0, 120.0, true, 2, 11025 },
    { "free 10 Hz at 60 BPM", 48000.0, 60.0, false, 0, 4800 },
    { "free 10 Hz at 180 BPM", 48000.0, 180.0, false, 0, 4800 },
};
} // namespace

/** The gate isolated, at 1/16 steps, with the host back at the song's start. */
void startGate (ProcessorFixture& f)
{
    f.isolate();
    f.set ("rhythm_step_size", 3);
    restartSong (f);
}

TEST (StepGateTiming, StepsLastTheirNoteValueOrFreeRate)
{
    for (const auto& c : stepLengthCases)
    {
        SCOPED_TRACE (c.name);
        ProcessorFixture f (c.sampleRate);
        f.isolate();
        f.playHead.info.setBpm (c.bpm);
        f.set ("rhythm_loop_sync", c.synced ? 1.0f : 0.0f);
        f.set ("rhythm_step_size", c.stepSize);
        f.set ("rhythm_loop_size", 10.0f);
        restartSong (f);

        // The first change may be the jump to the song's start; count from the one after it.
        const auto changes = watchSteps (f, 5 * c.samplesPerStep + c.samplesPerStep / 2);
        ASSERT_GE (changes.size(), 5u);
        for (size_t j = 2; j < changes.size(); ++j)
        {
            EXPECT_EQ (changes[j].step, (changes[j - 1].step + 1) % kSteps) << j;
            EXPECT_NEAR (changes[j].sample - changes[j - 1].sample, c.samplesPerStep, 1) << j;
        }
        if (c.synced) // the loop starts at the host's bar
        {
            EXPECT_NEAR (startOf (changes, 1), c.samplesPerStep, 1);
        }
    }
}

TEST (StepGateTiming, FullSkewMovesEveryBoundaryAlongTheWarp)
{
    constexpr int loopSamples = 96000; // sixteen 1/16 steps at 120 BPM, 48 kHz

    for (const bool positive : { true, false })
    {
        SCOPED_TRACE (positive ? "+100 %" : "-100 %");
        ProcessorFixture f;
        f.set ("rhythm_skew", positive ? 100.0f : -100.0f);
        startGate (f);

        const auto changes = watchSteps (f, loopSamples);
        for (int j = 1; j < kSteps; ++j)
            EXPECT_NEAR (startOf (changes, j), loopSamples * unskewed (j / 16.0, positive), 1.0) << j;
    }

    EXPECT_NEAR (unskewed (1.0 / 16.0, true), 0.6125, 0.0005); // step 0 fills 61 % of the loop
    EXPECT_NEAR (unskewed (15.0 / 16.0, true), 0.9887, 0.0001);
}

TEST (StepGateTiming, ResetRestartsTheWrappedPatternAtEveryLoop)
{
    constexpr int sixteenth = 6000;
    ProcessorFixture f;
    f.set ("rhythm_wrap", 3);
    f.set ("rhythm_reset", 1);
    startGate (f);

    // 0 1 2 0 1 2 ... 0 over sixteen cells; the loop's last cell and the next loop's first are
    // both step 0, with no change between them.
    std::vector<StepChange> expected;
    for (int cell = 1; cell < 2 * kSteps; ++cell)
    {
        const int step = (cell % kSteps) % 3;
        if (expected.empty() || expected.back().step != step)
            expected.push_back ({ cell * sixteenth, step });
    }

    auto changes = watchSteps (f, 2 * kSteps * sixteenth);
    if (! changes.empty() && changes.front().sample == 0)
        changes.erase (changes.begin()); // the jump to the song's start

    ASSERT_EQ (changes.size(), expected.size());
    for (size_t j = 0; j < expected.size(); ++j)
    {
        EXPECT_EQ (changes[j].step, expected[j].step) << j;
        EXPECT_NEAR (changes[j].sample, expected[j].sample, 1) << j;
    }
    EXPECT_TRUE (f.effect().gate.isResetActive());
    EXPECT_EQ (f.effect().transport.loopDivisor, 1.0);
}

TEST (StepGateTiming, NewWrapWaitsForTheStepChangeThenShortensTheLoop)
{
    constexpr int stepSamples = 6000;
    ProcessorFixture f;
    startGate (f);
    f.render (stepSamples / 2, constantInput);

    f.set ("rhythm_wrap", 8);
    watchSteps (f, stepSamples / 2 - 1);
    EXPECT_EQ (f.effect().gate.getActiveStepCount(), kSteps); // the step in progress keeps its count
    EXPECT_EQ (f.effect().gate.currentStep.load(), 0);

    // At the boundary the new count takes over; under eight steps that sample still lies in step 0,
    // and the next block's phase already spans eight steps.
    const auto changes = watchSteps (f, 9 * stepSamples);
    EXPECT_EQ (f.effect().gate.getActiveStepCount(), 8);
    EXPECT_EQ (f.effect().transport.loopDivisor, 2.0);
    ASSERT_EQ (changes.size(), 9u);
    EXPECT_NEAR (changes[0].sample, 2, 1); // the block after the boundary
    for (size_t j = 0; j < changes.size(); ++j)
    {
        EXPECT_EQ (changes[j].step, (int) (j + 1) % 8) << j;
        if (j > 0)
        {
            EXPECT_NEAR (changes[j].sample - changes[j - 1].sample, stepSamples, 1) << j;
        }
    }
}

TEST (StepGateTiming, ResetAloneTakesOverAtTheNextStepChange)
{
    constexpr int stepSamples = 6000;
    ProcessorFixture f;
    f.set ("rhythm_wrap", 3);
    startGate (f);
    f.render (4 * stepSamples + stepSamples / 2, constantInput); // the three-step loop runs
    ASSERT_FALSE (f.effect().gate.isResetActive());
    ASSERT_EQ (f.effect().transport.loopDivisor, 16.0 / 3.0);

    f.set ("rhythm_reset", 1); // the wrap stays as it is
    f.render (stepSamples, constantInput);
    EXPECT_TRUE (f.effect().gate.isResetActive());
    EXPECT_EQ (f.effect().gate.getActiveStepCount(), 3);
    EXPECT_EQ (f.effect().transport.loopDivisor, 1.0); // the loop spans sixteen cells again
}

TEST (StepGateTiming, NewSettingsLeaveASingleStepAtTheNextSample)
{
    // With one step there is no step boundary to wait for: every sample counts as a change, so
    // what was set takes over at the first sample after it.
    struct Case
    {
        const char* name;
        float wrap, reset;
        int steps;
        double loopDivisor;
        int stepAStepLater; // 1/16 steps from here on follow the host's bar
    };
    const Case cases[] = {
        { "wrap 16", 16, 0, 16, 1.0, 3 },
        { "reset on", 1, 1, 1, 1.0, 0 },
    };
    constexpr int stepSamples = 6000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorFixture f;
        f.set ("rhythm_wrap", 1);
        startGate (f);
        f.render (2 * stepSamples + stepSamples / 2, constantInput); // mid-loop, mid-step
        ASSERT_EQ (f.effect().gate.getActiveStepCount(), 1);
        ASSERT_EQ (f.effect().transport.loopDivisor, 16.0);

        f.set ("rhythm_wrap", c.wrap);
        f.set ("rhythm_reset", c.reset);
        f.render (1, constantInput);
        EXPECT_EQ (f.effect().gate.getActiveStepCount(), c.steps);
        EXPECT_EQ (f.effect().gate.isResetActive(), c.reset != 0);
        EXPECT_EQ (f.effect().transport.loopDivisor, c.loopDivisor);

        f.render (stepSamples, constantInput);
        EXPECT_EQ (f.effect().gate.currentStep.load(), c.stepAStepLater);
    }
}
