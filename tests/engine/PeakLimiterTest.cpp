/*
 * Tests a stereo peak limiter at 48 kHz through init, setOn and process, where process rewrites
 * the sample pair it is given. Before each test the fixture calls init, and a fresh limiter is
 * used per test. run feeds a constant pair sample by sample and returns the last output, and
 * settle switches on or off and then feeds 8 s of silence so the switch crossfade has ended. The
 * tests cover gain shared across channels, release timing, the full-scale ceiling, exact
 * pass-through when off, the fade after switching on, and non-finite input.
 */
#include <gtest/gtest.h>

#include "engine/PeakLimiter.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double kRate = 48000.0;

// Milliseconds to a whole sample count at kRate, rounded to nearest: 250 ms → 12000, 100 ms →
// 4800.
int samplesFor (double ms) { return (int) std::lround (ms * 0.001 * kRate); }

class PeakLimiterTest : public ::testing::Test
{
protected:
    void SetUp() override { limiter.init (kRate); }

    // Runs a constant stereo input and returns the last output pair.
    std::pair<double, double> run (int samples, double left, double right)
    {
        // With zero samples the input pair is returned untouched.
        double l = left, r = right;
        for (int i = 0; i < samples; ++i)
        {
            // Reloaded each pass because process overwrote the previous pair in place.
            l = left;
            r = right;
            limiter.process (l, r);
        }
        return { l, r };
    }

    // Long enough for the on/off crossfade to land exactly on its target.
    void settle (bool on)
    {
        limiter.setOn (on);
        run (samplesFor (8000.0), 0.0, 0.0);
    }

    PeakLimiter limiter;
};
} // namespace

// A left peak of 2 needs a gain of 0.5. The same gain hits the right channel, so −0.5 leaves as
// −0.25 rather than passing at its own level.
TEST_F (PeakLimiterTest, LonePeakOfTwoLeavesAtFullScaleAndPullsTheOtherChannelDownWithIt)
{
    settle (true);
    const auto [l, r] = run (1, 2.0, -0.5);
    EXPECT_NEAR (l, 1.0, 1.0e-15);
    EXPECT_NEAR (r, -0.25, 1.0e-15);
}

// A peak of 2 causes about 6.02 dB of reduction. After 250 ms only 1 % of that, 0.0602 dB, may
// remain, so a probe of 0.5 leaves at about 0.5 × 0.9931.
TEST_F (PeakLimiterTest, ReductionReleasesToOnePercentIn250Milliseconds)
{
    settle (true);
    run (1, 2.0, 2.0);
    // Minus one so the probe sample lands exactly 12000 samples after the peak.
    run (samplesFor (250.0) - 1, 0.0, 0.0);
    const auto [l, r] = run (1, 0.5, 0.5);
    const double remainingDb = 20.0 * std::log10 (2.0) * 0.01;
    EXPECT_NEAR (l / 0.5, std::pow (10.0, -remainingDb / 20.0), 2.0e-4);
    EXPECT_EQ (l, r);
}

// Inputs peak near 4 on the left and 2.5 on the right. Every output must stay within full scale
// plus 1e-15. The loudest output above 0.999 shows the limiter reaches full scale instead of
// reducing more than needed.
TEST_F (PeakLimiterTest, KeepsEverySampleAtFullScaleOnceOn)
{
    settle (true);
    double loudest = 0.0;
    for (int i = 0; i < samplesFor (1000.0); ++i)
    {
        double l = 3.0 * std::sin (i * 0.01) + std::sin (i * 0.37), r = 2.5 * std::sin (i * 0.013);
        limiter.process (l, r);
        ASSERT_LE (std::abs (l), 1.0 + 1.0e-15) << i;
        ASSERT_LE (std::abs (r), 1.0 + 1.0e-15) << i;
        loudest = std::max (loudest, std::abs (l));
    }
    EXPECT_GT (loudest, 0.999);
}

// Off means exact equality; not even a unity gain multiply may alter the bits.
TEST_F (PeakLimiterTest, OffPassesTheSignalExactly)
{
    settle (false);
    const auto [l, r] = run (100, 2.0, -3.0);
    EXPECT_EQ (l, 2.0);
    EXPECT_EQ (r, -3.0);
}

// Switched on while the input already sits at 2, the output after 100 ms is still above 1.2. At
// 500 ms it has covered 99 % of the fade: gain 0.99 × 0.5 + 0.01 = 0.505, so the output is 1.01.
TEST_F (PeakLimiterTest, SwitchedOnWhileOverFullScaleFadesTheReductionInOver500Milliseconds)
{
    settle (false);
    run (samplesFor (100.0), 2.0, 2.0);
    limiter.setOn (true);
    const auto [after100ms, unused1] = run (samplesFor (100.0), 2.0, 2.0);
    // The second run ends the measurement exactly 500 ms after setOn(true).
    const auto [arrived, unused2] = run (samplesFor (500.0) - samplesFor (100.0), 2.0, 2.0);
    EXPECT_GT (after100ms, 1.2); // still mostly unlimited
    EXPECT_NEAR (arrived, 2.0 * (0.99 * 0.5 + 0.01), 1.0e-3);
}

// A NaN on the left and an infinity on the right both leave as 0, whether on or off. The following
// 0.5 / −0.5 pair passes exactly, so no reduction or other residue from the bad sample remains.
TEST_F (PeakLimiterTest, SamplesThatAreNotNumbersLeaveAsSilenceAndLeaveNoTrace)
{
    for (const bool on : { true, false })
    {
        settle (on);
        const auto [l, r] = run (1, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity());
        EXPECT_EQ (l, 0.0);
        EXPECT_EQ (r, 0.0);
        const auto [nextL, nextR] = run (1, 0.5, -0.5);
        EXPECT_EQ (nextL, 0.5);
        EXPECT_EQ (nextR, -0.5);
    }
}

// No settle here: it starts from the state init left, then runs 3 s off at ±4. After 1100 ms
// switched on, the limit holds with no 1e-15 slack at all.
TEST_F (PeakLimiterTest, CrossfadeLandsSoFullScaleHoldsExactlyAboutOneSecondAfterSwitchingOn)
{
    limiter.setOn (false);
    run (samplesFor (3000), 4.0, -4.0);
    limiter.setOn (true);
    run (samplesFor (1100), 4.0, -4.0); // 99.99 % of a 500 ms (99 %) fade takes 1000 ms

    for (int i = 0; i < samplesFor (50); ++i)
    {
        double l = 4.0, r = -4.0;
        limiter.process (l, r);
        ASSERT_LE (std::abs (l), 1.0) << i;
        ASSERT_LE (std::abs (r), 1.0) << i;
    }
}
