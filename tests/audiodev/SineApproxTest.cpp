#include "audiodev/SineApprox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using AudioDev::Osc::sineOfWrappedPhase;

// The all-pass sweeps read it instead of std::sin: off by more than rounding, their delays and
// so the reverb's output would drift.
TEST (SineApprox, StaysWithinRoundingOfTheLibrarySineOverTheWholePeriod)
{
    constexpr double twoPi = 6.28318530718;
    constexpr int steps = 2000000;
    double worst = 0.0;
    // A little past both ends: a phase wrapped by subtraction may land just outside [0, 2pi).
    for (int i = 0; i <= steps; ++i)
    {
        const double x = -1.0e-3 + (twoPi + 2.0e-3) * i / steps;
        worst = std::max (worst, std::abs (sineOfWrappedPhase (x) - std::sin (x)));
    }
    EXPECT_LT (worst, 1.0e-15);

    const double exact[][2] = { { 0.0, 0.0 }, { 0.5 * M_PI, 1.0 }, { M_PI, 0.0 }, { 1.5 * M_PI, -1.0 } };
    for (const auto& point : exact)
        EXPECT_NEAR (sineOfWrappedPhase (point[0]), point[1], 1.0e-15) << point[0];
}

TEST (SineApprox, ARunOfPhasesGivesEachPhasesSineBitForBit)
{
    // Two at a time and the odd one left over; phases across the period and a little past its ends.
    constexpr double twoPi = 6.28318530718;
    for (int n : { 1, 2, 5, 128 })
    {
        std::vector<double> phases ((std::size_t) n);
        for (int i = 0; i < n; ++i)
            phases[(std::size_t) i] = -1.0e-3 + (twoPi + 2.0e-3) * i / std::max (1, n - 1);
        auto sines = phases;
        AudioDev::Osc::sinesOfWrappedPhases (sines.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (sines[(std::size_t) i], sineOfWrappedPhase (phases[(std::size_t) i])) << "phase " << phases[(std::size_t) i];
    }
}
