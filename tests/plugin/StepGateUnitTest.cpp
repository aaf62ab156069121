// The gate on its own, fed a transport by hand: inputs the processor never gives it, the step
// change under a new wrap, the trim's sub-steps and the step filter's design.
#include <gtest/gtest.h>

#include "engine/StepGate.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int kStepSamples = 128;
constexpr double kIncrement = 1.0 / (16 * kStepSamples); // exact in binary: boundaries fall on samples

/** Every step's low-pass at its highest level, so a constant input passes at once. */
void openStepFilters (StepGate& gate)
{
    for (int step = 0; step < StepGate::numSteps; ++step)
        gate.setStepParameter (2, step, 3);
}

struct LoneGate : ::testing::Test
{
    explicit LoneGate (double increment = kIncrement)
    {
        gate.init (48000.0);
        transport.stepPhase = 0.0;
        transport.stepPhaseIncrement = increment;
        openStepFilters (gate);
        gate.beginBlock();
    }

    /** Gates `n` samples of a constant 1 and returns the last left output. */
    double run (int n)
    {
        double left = 0.0;
        for (int i = 0; i < n; ++i)
        {
            left = 1.0;
            double right = 1.0;
            gate.process (left, right);
            EXPECT_TRUE (std::isfinite (left) && std::isfinite (right));
        }
        return left;
    }

    SequencerTransport transport;
    StepGate gate { transport };
};
} // namespace

TEST (StepTiming, CellIndexIsDefinedForEveryDouble)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case { double scaled; int cell; };
    const Case cases[] = { { std::nan (""), 0 }, { -inf, 0 }, { -0.5, 0 }, { 0.0, 0 }, { 0.99, 0 }, { 1.0, 1 },
                           { 15.5, 15 }, { 16.0, 15 }, { 1e300, 15 }, { inf, 15 } };
    for (const auto& c : cases)
        EXPECT_EQ (StepTiming::cellIndex (c.scaled, 16), c.cell) << c.scaled;
}

TEST (StepTrim, NewSubStepCountMidStepCutsTheStepAgain)
{
    StepTrim trim;
    const StepTiming::Skew straight;
    const StepTiming::Span step { 0.0, 0.0625 };
    const double atThirtyPercent = 0.3 * 0.0625;

    EXPECT_FALSE (trim.closes (atThirtyPercent, step, straight, 1, 0.5f)); // open for half the step
    // "2x": 30 % of the step lies in the closed half of its first sub-step.
    EXPECT_TRUE (trim.closes (atThirtyPercent, step, straight, 2, 0.5f));
}

TEST_F (LoneGate, ChangeUnderANewWrapPlacesTheSampleOnceUnderTheNewCount)
{
    gate.setFadeOut (50);
    run (3 * kStepSamples + kStepSamples / 2);
    gate.setWrap (4);
    run (kStepSamples / 2);
    EXPECT_EQ (gate.currentStep.load(), 3);

    run (1); // phase 0.25: step 4 of sixteen, step 1 of four
    EXPECT_EQ (gate.getActiveStepCount(), 4);
    EXPECT_EQ (gate.currentStep.load(), 1);
    EXPECT_EQ (transport.samplePhase, 4 * kStepSamples * kIncrement); // counted once
    EXPECT_EQ (transport.loopDivisor, 4.0);

    const double loopMs = 1000.0 / (kIncrement * 48000.0);
    EXPECT_DOUBLE_EQ (gate.gainEnvelope.releaseMs, loopMs / 4 * 50 * (double) 0.01f);
}

struct StalledGate : LoneGate
{
    StalledGate() : LoneGate (0.0) {}
};

TEST_F (StalledGate, EndlessLoopTimeStillOpensWithTheOneMillisecondFade)
{
    for (const float skew : { 0.0f, 50.0f })
    {
        gate.setSkew (skew);
        gate.setFadeIn (10);
        EXPECT_EQ (gate.gainEnvelope.attackMs, 1.0) << skew;
    }
    EXPECT_GT (run (96), 0.99);
}

TEST (LoneGateWithoutPreparation, OpensWithTheOneMillisecondFade)
{
    SequencerTransport transport;
    StepGate gate (transport);
    openStepFilters (gate);
    gate.setFadeIn (10);
    double left = 0.0, right = 0.0;
    for (int i = 0; i < 88; ++i) // 2 ms at the envelopes' construction rate of 44.1 kHz
    {
        left = right = 1.0;
        gate.process (left, right);
    }
    EXPECT_GT (left, 0.99);
}

TEST_F (LoneGate, SettledCutoffKeepsItsDesignAndAMovingOneIsDesignedAgain)
{
    using AudioDev::FilterIIR::BiquadCoefficients;
    run (2000);

    // Coefficients no design gives: they survive as long as nothing redesigns the filter.
    const auto marker = BiquadCoefficients { 1.0, 0.0, 0.0, 0.5, 0.0, 0.0 };
    gate.stepFilter.setCoefficients (marker);
    EXPECT_NEAR (run (100), 0.5, 1e-12);
    EXPECT_EQ (gate.stepFilter.coefficients(), marker);

    for (int step = 0; step < 16; ++step)
        gate.setStepParameter (2, step, 0);
    run (1);
    EXPECT_FALSE (gate.stepFilter.coefficients() == marker);
}

TEST_F (LoneGate, IgnoresValuesItCannotUse)
{
    const double nan = std::nan ("");
    gate.setStepSize (3);
    const auto bars = transport.loopLengthBars;
    const auto freeMs = transport.freeLoopMs;

    for (const float v : { 5.0f, -1.0f, (float) nan })
        gate.setStepSize (v);
    gate.setLoopSize (0.0f);
    gate.setLoopSize ((float) nan);
    EXPECT_EQ (transport.loopLengthBars, bars);
    EXPECT_EQ (transport.freeLoopMs, freeMs);

    for (auto setter : { &StepGate::setWrap, &StepGate::setSkew, &StepGate::setTrim, &StepGate::setFadeIn,
                          &StepGate::setFadeOut, &StepGate::setTrimMultiplier, &StepGate::setLoopSync })
        (gate.*setter) ((float) nan);
    gate.setStepParameter (1, 16, 0);
    gate.setStepParameter (1, -1, 0);
    gate.setStepParameter (3, 0, 0);
    gate.setStepParameter (1, 0, (float) nan);

    EXPECT_GT (run (200), 0.99); // every step still on at full volume
    EXPECT_EQ (gate.getActiveStepCount(), 16);
}
