/*
 * Tests SineDigital, whose phase runs in cycles from 0 to 1 and advances by an increment set from
 * setFrequency and init. Each step returns the wave at the current phase, shaped by phaseOffset,
 * inverted, polarity and shape, and then advances. The tests check waves by phase, a full cycle,
 * each shaping option, invalid rates and frequencies, and that the block form of step matches
 * repeated single steps bit for bit.
 */
#include "audiodev/Oscillator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using AudioDev::Osc::SineDigital;

TEST (SineDigital, TakesThePhaseInCycles)
{
    SineDigital sine;
    // Phase is in cycles, so 0.25 is a quarter turn: sin(2 pi * 0.25) = 1.
    const double cases[][2] = { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 0.0 }, { 0.75, -1.0 }, { 1.0, 0.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR (sine.makeWaveBipolar (c[0]), c[1], 1e-10) << c[0];
}

// With rate 4 and 1 Hz the phase moves 0.25 per step. The first step returns the wave at phase 0,
// so each step reads the wave before advancing, and the fifth step is back at 0 after wrapping.
TEST (SineDigital, StepsThroughOneCycleAtItsFrequency)
{
    SineDigital lfo;
    lfo.setFrequency (1.0);
    lfo.init (4.0); // four samples per cycle
    const double expected[] = { 0.0, 1.0, 0.0, -1.0, 0.0 };
    for (double e : expected)
        EXPECT_NEAR (lfo.step(), e, 1e-10);
}

TEST (SineDigital, OffsetInversionAndPolarityShapeTheOutput)
{
    // Inversion maps phase p to 1 - p, and polarity 1 maps a wave w to (w + 1) / 2; an offset of
    // 1.75 wraps to 0.75, where the sine is -1.
    const struct { double offset; bool inverted; int polarity; double first; } cases[] = {
        { 0.25, false, 0, 1.0 },  // a quarter cycle ahead: starts at the top
        { 0.25, true, 0, -1.0 },  // 1 - 0.25 = 0.75
        { 0.0, false, 1, 0.5 },   // unipolar: (0 + 1) / 2
        { 0.25, false, 1, 1.0 },
        { 1.75, false, 0, -1.0 }, // offsets wrap into one cycle
    };
    for (const auto& c : cases)
    {
        SineDigital lfo;
        lfo.phaseOffset = c.offset;
        lfo.inverted = c.inverted;
        lfo.polarity = c.polarity;
        EXPECT_NEAR (lfo.step(), c.first, 1e-10) << c.offset << " " << c.inverted << " " << c.polarity;
    }
}

TEST (SineDigital, ShapeWarpsThePhaseAndKeepsItsEnds)
{
    // Worked values: at shape 100, sqrt(0.0625) = 0.25 gives 1 and sqrt(0.25) = 0.5 gives 0; at
    // -100, 1 - sqrt(0.5625) = 0.25 gives 1. Phases 0 and 1 are not moved, so both ends give 0.
    const struct { double shape; double phase; double output; } cases[] = {
        { 100.0, 0.0625, 1.0 },  // full positive warp: sqrt(p)
        { 100.0, 0.25, 0.0 },
        { -100.0, 0.4375, 1.0 }, // full negative warp: 1 - sqrt(1 - p)
        { -100.0, 0.75, 0.0 },
        { 50.0, 0.0, 0.0 },
        { -50.0, 1.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        SineDigital lfo;
        lfo.shape = c.shape;
        lfo.phase = c.phase;
        EXPECT_NEAR (lfo.step(), c.output, 1e-10) << c.shape << " at " << c.phase;
    }
}

// After the zero and NaN rates the rate reads 44100, and an infinite frequency still leaves a
// finite increment; at 30000 Hz the phase must stay within 0..1 after every step.
TEST (SineDigital, BadRatesAndFrequenciesKeepThePhaseInsideOneCycle)
{
    SineDigital lfo;
    lfo.init (0.0);
    lfo.init (std::numeric_limits<double>::quiet_NaN());
    lfo.setFrequency (std::numeric_limits<double>::infinity());
    EXPECT_EQ (lfo.sampleRate, 44100.0);
    EXPECT_TRUE (std::isfinite (lfo.phaseIncrement));

    lfo.setFrequency (30000.0); // more than a cycle per sample
    for (int n = 0; n < 100; ++n)
    {
        EXPECT_TRUE (std::isfinite (lfo.step()));
        EXPECT_GE (lfo.phase, 0.0);
        EXPECT_LE (lfo.phase, 1.0);
    }
}

// The run form must give, bit for bit, the waves of one step after another, whatever the offset,
// inversion, polarity and warp, and leave the phase where the steps leave it.
TEST (SineDigital, ARunOfStepsMatchesStepAfterStep)
{
    const struct { double offset; bool inverted; int polarity; double shape; double hz; } cases[] = {
        { 0.0, false, 0, 0.0, 0.25 }, { 0.25, true, 1, 0.0, 3.0 }, { 1.75, false, 0, 60.0, 7.0 },
        { -0.4, true, 0, -100.0, 11.0 }, { 0.1, false, 1, 30.0, 30000.0 },
    };
    for (const auto& c : cases)
    {
        SineDigital bySteps;
        bySteps.phaseOffset = c.offset;
        bySteps.inverted = c.inverted;
        bySteps.polarity = c.polarity;
        bySteps.shape = c.shape;
        bySteps.init (48000.0);
        bySteps.setFrequency (c.hz);
        // byRuns is copied after the settings are made, so both oscillators start from the same
        // state.
        SineDigital byRuns = bySteps;

        double waves[64];
        // Run lengths go 1, 8, 15, up to 57 and 64, then 7, 14 and on, so runs of many sizes are
        // compared; the min keeps n within the 64-sample buffer.
        for (int length = 1, step = 0; step < 2000; step += length, length = length % 64 + 7)
        {
            const int n = std::min (length, 64);
            byRuns.step (waves, n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (waves[i], bySteps.step()) << c.shape << " " << c.hz << " at " << step + i;
        }
        // The phase must end where single steps leave it, so the next run continues from the same
        // point.
        EXPECT_EQ (byRuns.phase, bySteps.phase);
    }
}
