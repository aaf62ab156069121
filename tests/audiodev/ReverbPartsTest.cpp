/*
 * Checks the reverb's two building blocks: the swept all-pass AllPass3Detuned and the one-pole
 * filter OnePole. The all-pass tests cover energy preservation, the range of the swept delay, LFO
 * phase wrapping at extreme speeds, and bit-for-bit agreement between the run form and one sample
 * at a time. The filter tests cover the -3 dB point, how a frequency at or above half the rate is
 * held, how the requested frequency survives a later init, and stability with bad frequencies. The
 * helpers take filters by value, so each measurement starts from the state passed in and leaves
 * the caller's filter untouched.
 */
#include "audiodev/AllPass3Detuned.h"
#include "audiodev/ReverbOnePole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

using AudioDev::ReverbAlgo::AllPass3Detuned;
using AudioDev::ReverbAlgo2::OnePole;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTwoPi = 6.28318530718;

} // namespace

TEST (ReverbAllPass, WithoutSweepItIsLossless)
{
    // A lossless all-pass passes all of a unit impulse's energy. With a 480-sample loop, two
    // seconds cover about 200 passes, so whatever energy is still circulating falls below the 1e-9
    // tolerance.
    AllPass3Detuned<1000> allPass (10.0); // 480 whole samples, no fraction
    allPass.init (kRate);

    double energy = 0.0;
    for (int n = 0; n < 2 * (int) kRate; ++n)
    {
        double x = n == 0 ? 1.0 : 0.0;
        allPass.process (x);
        if (n == 0)
        {
            // Only the first output is checked: the loop's first echo arrives 480 samples later.
            EXPECT_DOUBLE_EQ (x, -0.71) << "the direct path carries the coefficient";
        }
        energy += x * x;
    }
    EXPECT_NEAR (energy, 1.0, 1e-9);
}

TEST (ReverbAllPass, SweepStaysAroundTheBaseDelayAndThePhaseInOnePeriod)
{
    // The negative speeds and the speeds of millions of hertz advance the phase by many turns per
    // sample at 48 kHz, so the wrap must still land the phase in [0, 2π) every sample.
    const double speeds[] = { 0.5, -0.5, 1.0e6, -3.0e7 };
    for (double hz : speeds)
    {
        // The test expects a 5 ms depth to swing a 20 ms base by ±2.5 ms, starting three quarters
        // of a turn into the LFO cycle.
        AllPass3Detuned<1000> allPass (20.0, 0.75 * kTwoPi);
        allPass.setDepthMs (5.0);
        allPass.setLfoFrequency (hz);
        allPass.init (kRate);

        double shortest = 1.0e9, longest = -1.0e9;
        for (int n = 0; n < 2 * (int) kRate; ++n)
        {
            double x = 0.0;
            allPass.process (x);
            const double delay = allPass.getLine().getDelayMs();
            shortest = std::min (shortest, delay);
            longest = std::max (longest, delay);
            ASSERT_GE (allPass.getLfoPhase(), 0.0) << hz;
            ASSERT_LT (allPass.getLfoPhase(), kTwoPi) << hz;
        }
        EXPECT_GE (shortest, 17.5 - 1e-9) << hz;
        EXPECT_LE (longest, 22.5 + 1e-9) << hz;
        // At 0.5 Hz the two seconds span exactly one LFO period, so the sweep must reach both
        // ends, not just stay between them.
        if (hz == 0.5)
        {
            EXPECT_NEAR (shortest, 17.5, 1e-6);
            EXPECT_NEAR (longest, 22.5, 1e-6);
        }
    }
}

namespace
{
// Steady-state gain of a sine through the filter.
double gainAt (OnePole filter, double hz, double rate)
{
    // Only the second half second is measured, so the filter's start-up transient is left out; the
    // result is the ratio of output RMS to input RMS.
    double inEnergy = 0.0, outEnergy = 0.0;
    for (int n = 0; n < (int) rate; ++n)
    {
        const double x = std::sin (kTwoPi * hz * n / rate);
        const double y = filter.process (x);
        if (n >= (int) rate / 2)
        {
            inEnergy += x * x;
            outEnergy += y * y;
        }
    }
    return std::sqrt (outEnergy / inEnergy);
}

OnePole onePoleAt (OnePole::Kind kind, double hz, double rate)
{
    OnePole filter (kind, hz);
    filter.init (rate);
    return filter;
}

// Largest magnitude of the impulse response, and the magnitude at its end.
std::pair<double, double> impulsePeakAndEnd (OnePole filter, int samples)
{
    // The end value shows whether the response has died away; the peak bounds any overshoot above
    // the impulse's own height.
    double peak = 0.0, last = 0.0;
    for (int n = 0; n < samples; ++n)
    {
        last = std::abs (filter.process (n == 0 ? 1.0 : 0.0));
        peak = std::max (peak, last);
    }
    return { peak, last };
}
} // namespace

TEST (ReverbOnePole, IsThreeDecibelsDownAtItsFrequency)
{
    const OnePole::Kind kinds[] = { OnePole::Kind::lowPass, OnePole::Kind::highPass };
    for (auto kind : kinds)
    {
        const auto filter = onePoleAt (kind, 1000.0, kRate);
        // sqrt(0.5) is -3 dB. The passband checks use 50 Hz for the low-pass and 15 kHz for the
        // high-pass, well away from the 1 kHz corner.
        EXPECT_NEAR (gainAt (filter, 1000.0, kRate), std::sqrt (0.5), 2e-3);
        const double passband = kind == OnePole::Kind::lowPass ? 50.0 : 15000.0;
        EXPECT_NEAR (gainAt (filter, passband, kRate), 1.0, 0.01);
    }
}

TEST (ReverbOnePole, AboveHalfTheRateIsHeldAtHalfTheRateMinusOneHertz)
{
    // Half of 32 kHz and of 40 kHz are 16 kHz and 20 kHz, so 20 kHz is above half the first rate
    // and equal to half the second. Either way it must behave bit for bit like rate/2 - 1 Hz, and
    // its impulse must stay at or below 1 and decay below 1e-3 within one second.
    const double rates[] = { 32000.0, 40000.0 };
    for (double rate : rates)
    {
        const auto requested = onePoleAt (OnePole::Kind::lowPass, 20000.0, rate);
        const auto held = onePoleAt (OnePole::Kind::lowPass, rate / 2.0 - 1.0, rate);
        auto a = requested, b = held;
        for (int n = 0; n < 100; ++n)
        {
            const double x = n % 7 == 0 ? 1.0 : -0.3;
            ASSERT_EQ (a.process (x), b.process (x)) << rate;
        }
        const auto [peak, end] = impulsePeakAndEnd (requested, (int) rate);
        EXPECT_LE (peak, 1.0) << rate;
        EXPECT_LT (end, 1e-3) << rate;
    }
}

TEST (ReverbOnePole, KeepsTheRequestedFrequencyForALaterHigherRate)
{
    // At 32 kHz the 20 kHz request is held lower, but the stored frequency must stay 20 kHz. A
    // later init at 96 kHz can then place the -3 dB point at the requested frequency.
    auto filter = onePoleAt (OnePole::Kind::lowPass, 20000.0, 32000.0);
    filter.init (96000.0);
    EXPECT_EQ (filter.getFrequency(), 20000.0);
    EXPECT_NEAR (gainAt (filter, 20000.0, 96000.0), std::sqrt (0.5), 5e-3);
}

TEST (ReverbOnePole, BadFrequenciesLeaveItStable)
{
    // NaN, negative, zero, infinite and far-too-high frequencies must each give a finite impulse
    // response no taller than 1 that ends below 1.
    const double frequencies[] = { kNaN, -100.0, 0.0, kInf, -kInf, 1.0e9 };
    for (double hz : frequencies)
    {
        auto filter = onePoleAt (OnePole::Kind::highPass, 40.0, kRate);
        filter.setFrequency (hz);
        const auto [peak, end] = impulsePeakAndEnd (filter, (int) kRate);
        EXPECT_TRUE (std::isfinite (peak)) << hz;
        EXPECT_LE (peak, 1.0) << hz;
        EXPECT_LT (end, 1.0) << hz;
    }
}

TEST (ReverbAllPass, RunsGiveTheSameOutputAsOneSampleAtATimeInStepOrNot)
{
    // Two all-passes sweep in step and share the run's sines; the third, a quarter turn off,
    // must compute its own even though it comes between them.
    const double offsets[] = { 0.0, 0.25 * kTwoPi, 0.0 };
    // Both vectors start from identical copies: one is driven a sample at a time, the other in
    // runs.
    std::vector<AllPass3Detuned<1000>> single, inRuns;
    for (double offset : offsets)
    {
        AllPass3Detuned<1000> allPass (20.0, offset);
        allPass.setDepthMs (5.0);
        allPass.setLfoFrequency (3.0);
        allPass.init (kRate);
        single.push_back (allPass);
        inRuns.push_back (allPass);
    }

    constexpr int run = AudioDev::ReverbAlgo::SweepRun::kMaxFrames;
    std::array<double, run> baseMs {};
    for (int start = 0; start < (int) kRate; start += run)
    {
        // A fresh SweepRun is made for each block and shared by the three all-passes in order 0,
        // 1, 2, so the out-of-step middle one sits between the two that share sines.
        AudioDev::ReverbAlgo::SweepRun sweep;
        for (std::size_t k = 0; k < single.size(); ++k)
        {
            std::array<double, run> x {};
            for (std::size_t i = 0; i < (std::size_t) run; ++i)
            {
                // Each all-pass gets its own input frequency, scaled by k + 1, so a mix-up between
                // them would show in the output.
                x[i] = std::sin (0.01 * double (start + (int) i) * double (k + 1));
                // Gliding from 20 ms down to under the sweep's depth, where it reads at the write index.
                baseMs[i] = std::max (0.5, 20.0 - 1.0e-3 * double (start + (int) i));
            }
            auto want = x;
            for (std::size_t i = 0; i < (std::size_t) run; ++i)
            {
                // The one-sample path sets the base delay before every sample, matching the
                // per-sample base delays that the run form reads from baseMs.
                single[k].setBaseDelayMs (baseMs[i]);
                single[k].process (want[i]);
            }
            inRuns[k].process (x.data(), run, sweep, baseMs.data());
            for (std::size_t i = 0; i < (std::size_t) run; ++i)
                ASSERT_EQ (x[i], want[i]) << "all-pass " << k << ", sample " << start + (int) i;
            // Exact equality of the phase shows the run form advances the LFO the same way as the
            // one-sample path.
            EXPECT_EQ (inRuns[k].getLfoPhase(), single[k].getLfoPhase());
        }
    }
}
