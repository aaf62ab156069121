/*
 * Checks VibratoSplitterUnit<0, 7> at 44.1 kHz: its delay sweeps 0 to 7 ms with a quarter-hertz
 * LFO, and its amount is smoothed over 10 ms. An amount of zero must pass the input through
 * unchanged. Two units a quarter cycle apart trace a circle. init must keep the LFO phase and the
 * smoothed amount, and the run form must match sample after sample bit for bit.
 */
#include "audiodev/Vibrato.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using AudioDev::Modulation::VibratoSplitterUnit;

namespace
{
constexpr double kRate = 44100.0;

VibratoSplitterUnit<0, 7> vibratoAt44k()
{
    VibratoSplitterUnit<0, 7> v;
    v.init (kRate);
    return v;
}
} // namespace

TEST (Vibrato, WithAmountZeroPassesTheInputThroughUndelayed)
{
    auto v = vibratoAt44k();
    v.amount = 0.0;
    for (int n = 0; n < 5000; ++n)
    {
        const double x = std::sin (n * 0.01);
        double y = x;
        v.process (y);
        // Exact equality from the very first sample: no delay and no interpolation error.
        ASSERT_EQ (y, x) << n;
    }
}

TEST (Vibrato, SweepsZeroToSevenMsAtAQuarterHertz)
{
    auto v = vibratoAt44k();
    double shortest = 1e9, longest = -1e9;
    // A quarter hertz is four seconds, 176400 samples, per LFO cycle.
    const int oneCycle = int (4.0 * kRate);
    for (int n = 0; n < oneCycle + 1000; ++n)
    {
        double x = 0.0;
        v.process (x);
        if (n >= 1000) // the amount has settled on 1 by then
        {
            shortest = std::min (shortest, v.delay.getDelayMs());
            longest = std::max (longest, v.delay.getDelayMs());
        }
    }
    EXPECT_NEAR (shortest, 0.0, 1e-6);
    EXPECT_NEAR (longest, 7.0, 1e-6);
}

TEST (Vibrato, TwoUnitsAQuarterCycleApartTraceACircle)
{
    auto left = vibratoAt44k();
    auto right = vibratoAt44k();
    // A quarter-cycle offset puts the two delays in quadrature, so their offsets from the 3.5 ms
    // centre lie on a circle of radius 3.5 ms.
    right.lfo.phaseOffset = 0.25;
    for (int n = 0; n < 20000; ++n)
    {
        double l = 0.0, r = 0.0;
        left.process (l);
        right.process (r);
        if (n >= 2000)
        {
            const double dl = left.delay.getDelayMs() - 3.5, dr = right.delay.getDelayMs() - 3.5;
            ASSERT_NEAR (dl * dl + dr * dr, 3.5 * 3.5, 1e-6) << n;
        }
    }
}

TEST (Vibrato, TheAmountIsSmoothedOverTenMs)
{
    auto v = vibratoAt44k();
    v.lfo.phase = 0.25; // wave at its top: delay = 7 ms × smoothed amount
    // A zero increment freezes the LFO, so only the amount smoothing moves the delay.
    v.lfo.phaseIncrement = 0.0;
    double x = 0.0;
    v.process (x);
    EXPECT_LT (v.delay.getDelayMs(), 0.1);
    // 441 samples are 10 ms, after which the smoothed amount must have covered 99 % of its step,
    // the same rule coefficientForTime follows.
    for (int n = 1; n < 441; ++n)
        v.process (x);
    EXPECT_NEAR (v.delay.getDelayMs() / 7.0, 0.99, 1e-3);
}

TEST (Vibrato, InitKeepsTheLfoPhaseAndTheSmoothedAmount)
{
    auto v = vibratoAt44k();
    for (int n = 0; n < 3000; ++n)
    {
        double x = 0.0;
        v.process (x);
    }
    const double phase = v.lfo.phase, amount = v.amountSmoother.current;
    v.init (48000.0);
    EXPECT_EQ (v.lfo.phase, phase);
    EXPECT_EQ (v.amountSmoother.current, amount);
    // The increment is in cycles per sample: 0.25 Hz divided by the new rate.
    EXPECT_DOUBLE_EQ (v.lfo.phaseIncrement, 0.25 / 48000.0);
}

// The run form must give, bit for bit, what one sample after another gives: while the amount
// glides to a new setting and once it has settled there, over runs of uneven lengths.
TEST (Vibrato, ARunMatchesSampleAfterSample)
{
    auto bySamples = vibratoAt44k();
    auto byRuns = vibratoAt44k();
    std::vector<double> x (200), expected (200);
    int sample = 0;
    for (int k = 0; k < 300; ++k)
    {
        // The amount steps to 0.3, 0.6 and 0.9 at runs 0, 100 and 200, so each run compares both
        // gliding and settled stretches.
        if (k % 100 == 0)
            bySamples.amount = byRuns.amount = 0.3 + 0.3 * (k / 100);
        // The run lengths cycle unevenly through 1 to 200 samples.
        const int n = 1 + (k * 37) % 200;
        for (int i = 0; i < n; ++i, ++sample)
            x[(size_t) i] = expected[(size_t) i] = std::sin (sample * 0.05);
        for (int i = 0; i < n; ++i)
            bySamples.process (expected[(size_t) i]);
        byRuns.process (x.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (x[(size_t) i], expected[(size_t) i]) << "run " << k << " sample " << i;
    }
    // Both forms must also leave the smoothed amount at the same value.
    EXPECT_EQ (byRuns.amountSmoother.current, bySamples.amountSmoother.current);
}
