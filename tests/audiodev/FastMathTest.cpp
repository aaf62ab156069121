/*
 * Checks the FastMath approximations against the standard library. Each Sweep pairs a fast
 * function with its std reference, a range and an error bound, and worstRelativeError walks 200001
 * points to find the largest relative error. Separate tests pin exact values at zero, at the
 * infinities and at powers of two, check that exp is clamped past ±708, and check that the
 * TwoLanes forms give bit-for-bit the single-lane results.
 */
#include "audiodev/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace FastMath = AudioDev::FastMath;

namespace
{
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Sweep
{
    const char* name;
    std::function<double (double)> fast;
    std::function<double (double)> reference;
    double from, to; // swept geometrically when both are positive, else linearly
    double maxRelativeError;
};

/** Largest relative error over 200001 points of the range, each point nudged off the grid. */
double worstRelativeError (const Sweep& s)
{
    constexpr int points = 200000;
    double worst = 0.0;
    for (int i = 0; i <= points; ++i)
    {
        // The nudge 0.37 × (i % 7) / 7 moves most points off the even grid (i = 3 sits at 3.1586 /
        // points), so a function exact only at round arguments cannot hide its error.
        const double share = (i + 0.37 * (i % 7) / 7.0) / points;
        // Geometric spacing gives each decade the same share of points, so a range of 1e-300 to
        // 1e300 tests tiny and huge arguments alike.
        const double x = s.from > 0.0 ? s.from * std::pow (s.to / s.from, share) : s.from + (s.to - s.from) * share;
        const double expected = s.reference (x);
        // The 1e-300 floor keeps a reference of exactly 0 from dividing by zero.
        const double error = std::abs (s.fast (x) - expected) / std::max (std::abs (expected), 1e-300);
        worst = std::max (worst, error);
    }
    return worst;
}
} // namespace

TEST (FastMath, StaysWithinItsErrorBoundOverTheRangesItServes)
{
    // A few units in the last place of a double; the units that use these need far less.
    const Sweep sweeps[] = {
        { "exp", [] (double x) { return FastMath::exp (x); }, [] (double x) { return std::exp (x); }, -700.0, 700.0, 8e-15 },
        { "exp near 0", [] (double x) { return FastMath::exp (x); }, [] (double x) { return std::exp (x); }, -1.0, 1.0, 1e-15 },
        { "expm1 small", [] (double x) { return FastMath::expm1 (x); }, [] (double x) { return std::expm1 (x); }, 1e-12, 1.0, 2e-15 },
        { "expm1 large", [] (double x) { return FastMath::expm1 (x); }, [] (double x) { return std::expm1 (x); }, 1.0, 700.0, 4e-15 },
        { "expm1 negative", [] (double x) { return FastMath::expm1 (x); }, [] (double x) { return std::expm1 (x); }, -40.0, -1e-9, 1e-15 },
        { "pow10 of dB", [] (double x) { return FastMath::pow10 (x); }, [] (double x) { return std::pow (10.0, x); }, -10.0, 10.0, 8e-15 },
        { "tanh small", [] (double x) { return FastMath::tanh (x); }, [] (double x) { return std::tanh (x); }, 1e-9, 1.0, 2e-15 },
        { "tanh large", [] (double x) { return FastMath::tanh (x); }, [] (double x) { return std::tanh (x); }, 1.0, 1e4, 3e-16 },
        { "tanh signed", [] (double x) { return FastMath::tanh (x); }, [] (double x) { return std::tanh (x); }, -30.0, 30.0, 2e-15 },
        { "log2", [] (double x) { return FastMath::log2 (x); }, [] (double x) { return std::log2 (x); }, 1e-300, 1e300, 4e-16 },
        { "log2 near 1", [] (double x) { return FastMath::log2 (x); }, [] (double x) { return std::log2 (x); }, 0.5, 2.0, 1e-15 },
        { "decibels", [] (double x) { return FastMath::decibels (x); }, [] (double x) { return 20.0 * std::log10 (x); }, 1e-7, 1e7, 1e-15 },
    };
    for (const auto& s : sweeps)
        EXPECT_LE (worstRelativeError (s), s.maxRelativeError) << s.name;
}

TEST (FastMath, EdgesGiveExactOrHeldResults)
{
    EXPECT_EQ (FastMath::exp (0.0), 1.0);
    EXPECT_EQ (FastMath::expm1 (0.0), 0.0);
    EXPECT_EQ (FastMath::tanh (0.0), 0.0);
    // EXPECT_EQ cannot tell −0 from +0, so signbit checks that tanh keeps the sign.
    EXPECT_TRUE (std::signbit (FastMath::tanh (-0.0)));
    EXPECT_EQ (FastMath::tanh (kInf), 1.0);
    EXPECT_EQ (FastMath::tanh (-kInf), -1.0);
    // At −25, 1 − |tanh| is far below half a unit in the last place of 1, so the exact result
    // rounds to −1.
    EXPECT_EQ (FastMath::tanh (-25.0), -1.0);
    // log2 must be exact at powers of two from 2^−1020 to 2^1023.
    for (int n : { -1020, -1, 0, 1, 52, 1023 })
        EXPECT_EQ (FastMath::log2 (std::ldexp (1.0, n)), (double) n) << n;

    // Arguments past the overflow point are held there: finite, no infinity, no NaN.
    EXPECT_EQ (FastMath::exp (1e6), FastMath::exp (708.0));
    EXPECT_EQ (FastMath::exp (-1e6), FastMath::exp (-708.0));
    EXPECT_TRUE (std::isfinite (FastMath::exp (1e6)));
    EXPECT_GT (FastMath::exp (-1e6), 0.0);
}

TEST (FastMath, TwoLanesGiveEachLaneItsSingleResult)
{
    using AudioDev::TwoLanes;
    // Compares bit patterns, so −0 and +0 count as different.
    const auto same = [] (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; };
    for (int i = 0; i < 20000; ++i)
    {
        // x spans mantissas 1 to 2 and exponents −40 to 20, with every third value negative; y is
        // a scaled copy of x plus a small offset, so the two lanes differ.
        const double x = std::ldexp (1.0 + (i % 997) / 997.0, i % 61 - 40) * (i % 3 == 0 ? -1.0 : 1.0);
        const double y = -0.37 * x + (i % 5) * 1e-3;
        const TwoLanes lanes = TwoLanes::of (x, y);
        const TwoLanes e = FastMath::exp (lanes), t = FastMath::tanh (lanes);
        // magnitude is expected to give each lane's absolute value, to match decibels of fabs lane
        // by lane.
        const TwoLanes l = FastMath::decibels (lanes.magnitude());
        ASSERT_TRUE (same (e.left(), FastMath::exp (x)) && same (e.right(), FastMath::exp (y))) << x << " " << y;
        ASSERT_TRUE (same (t.left(), FastMath::tanh (x)) && same (t.right(), FastMath::tanh (y))) << x << " " << y;
        ASSERT_TRUE (same (l.left(), FastMath::decibels (std::fabs (x))) && same (l.right(), FastMath::decibels (std::fabs (y))))
            << x << " " << y;
    }
}
