#include "AudioDev/Oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using AudioDev::Osc::SineDigital;

TEST (SineDigital, TakesThePhaseInCycles)
{
    SineDigital sine;
    const double cases[][2] = { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 0.0 }, { 0.75, -1.0 }, { 1.0, 0.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR (sine.makeWaveBipolar (c[0]), c[1], 1e-10) << c[0];
}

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
