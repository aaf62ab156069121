// The gate on its own, fed a transport by hand: inputs the processor never gives it, the step
// change under a new wrap, the trim's sub-steps, the step filter's design, and runs gated as
// sample-by-sample gating gates them.
#include <gtest/gtest.h>

#include "engine/StepGate.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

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

// A run is placed sample by sample and shaped step by step, with the low-pass run in one go once
// its cut-off has settled: every output sample must be what sample-by-sample gating gives, with
// runs of odd lengths and longer than the chain's, across step changes, fades, a gliding cut-off,
// skew and trim, a settled gain the trim cuts, and a new wrap and reset taking over.
TEST (StepGateRuns, GateAsSampleBySample)
{
    struct Setup
    {
        const char* name;
        void (*configure) (StepGate&);
        double stepsPerSample = 1.37 / kStepSamples; // boundaries between samples
    };
    const Setup setups[] = {
        { "levels and fades",
          [] (StepGate& g) {
              for (int step = 0; step < StepGate::numSteps; ++step)
              {
                  g.setStepParameter (1, step, (float) (step % 4));
                  g.setStepParameter (2, step, (float) ((step / 2) % 4));
              }
              g.setStepParameter (0, 5, 0);
              g.setFadeIn (10);
              g.setFadeOut (50);
          } },
        { "gliding cut-off",
          [] (StepGate& g) {
              for (int step = 0; step < StepGate::numSteps; ++step)
                  g.setStepParameter (2, step, step % 2 == 0 ? 0.0f : 3.0f);
              g.setFadeIn (100);
              g.setFadeOut (100);
          } },
        { "skew and trim",
          [] (StepGate& g) {
              openStepFilters (g);
              g.setSkew (-60);
              g.setTrim (40);
              g.setTrimMultiplier (3);
              g.setFadeOut (20);
          } },
        { "one step",
          [] (StepGate& g) {
              openStepFilters (g);
              g.setWrap (1);
              g.setFadeIn (30);
          } },
        { "long trimmed steps", // the gain settles, then the trim closes the gate within the step
          [] (StepGate& g) {
              openStepFilters (g);
              g.setTrim (50);
          },
          0.137 / kStepSamples },
    };
    const int runLengths[] = { 1, 7, 128, 33, 300, 64, 3, 127, 129 };
    constexpr int kSamples = 3 * 16 * kStepSamples;

    for (const auto& setup : setups)
    {
        SequencerTransport transportBySample, transportInRuns;
        StepGate bySample (transportBySample), inRuns (transportInRuns);
        for (auto* gate : { &bySample, &inRuns })
        {
            setup.configure (*gate);
            gate->init (48000.0);
        }
        for (auto* transport : { &transportBySample, &transportInRuns })
        {
            transport->stepPhase = 0.3;
            transport->stepPhaseIncrement = setup.stepsPerSample / 16;
        }
        bySample.beginBlock();
        inRuns.beginBlock();

        int start = 0;
        for (int run = 0; start < kSamples; ++run)
        {
            if (run == 20)
                for (auto* gate : { &bySample, &inRuns })
                    gate->setWrap (5);
            if (run == 30)
                for (auto* gate : { &bySample, &inRuns })
                    gate->setReset (1);

            const int n = std::min (runLengths[(size_t) run % std::size (runLengths)], kSamples - start);
            std::vector<double> left, right;
            for (int i = start; i < start + n; ++i)
            {
                left.push_back (std::sin (0.05 * i));
                right.push_back (0.5 * std::cos (0.031 * i));
            }
            inRuns.process (left.data(), right.data(), n);
            for (int i = 0; i < n; ++i)
            {
                double l = std::sin (0.05 * (start + i)), r = 0.5 * std::cos (0.031 * (start + i));
                bySample.process (l, r);
                ASSERT_EQ (left[(size_t) i], l) << setup.name << ", sample " << start + i;
                ASSERT_EQ (right[(size_t) i], r) << setup.name << ", sample " << start + i;
            }
            ASSERT_EQ (inRuns.currentStep.load(), bySample.currentStep.load()) << setup.name << ", run " << run;
            ASSERT_EQ (transportInRuns.samplePhase, transportBySample.samplePhase) << setup.name << ", run " << run;
            start += n;
        }
    }
}
