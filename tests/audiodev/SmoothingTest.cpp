/*
 * Checks the smoothing helpers. coefficientForTime turns a time in milliseconds and a rate into a
 * one-pole coefficient that covers 99 % of a step in that time, and any zero or invalid time or
 * rate gives 1, an instant jump. SmootherGeneric must land exactly on a constant target, ignore
 * non-finite targets, recover from a NaN value, keep its value across init and setTime, and
 * restart at zero on reset. SmootherAttackRelease uses separate coefficients for rising and
 * falling, computed from the rate given to init.
 */
#include "audiodev/Smoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using AudioDev::Smoothing::coefficientForTime;
using AudioDev::Smoothing::SmootherAttackRelease;
using AudioDev::Smoothing::SmootherGeneric;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

SmootherGeneric<double> smootherAt48k (double timeMs, double start = 0.0)
{
    SmootherGeneric<double> s (timeMs, start);
    s.init (kRate);
    return s;
}

// Steps until the value lands exactly on the target; -1 if it never does.
int stepsUntilOnTarget (SmootherGeneric<double>& s, double target, int limit)
{
    // Counting starts at 1, so a return of n means the n-th processed sample was the first to
    // equal the target exactly.
    for (int n = 1; n <= limit; ++n)
        if (s.process (target) == target)
            return n;
    return -1;
}
} // namespace

TEST (SmoothingCoefficient, IsTheTimeToCoverNinetyNinePercent)
{
    // 20 ms at 48 kHz is 960 samples and 500 ms at 44.1 kHz is 22050; exp(-4.605) leaves 1 % of
    // the step after that many samples.
    EXPECT_DOUBLE_EQ (coefficientForTime (20.0, kRate), 1.0 - std::exp (-4.605 / 960.0));
    EXPECT_DOUBLE_EQ (coefficientForTime (500.0, 44100.0), 1.0 - std::exp (-4.605 / 22050.0));
}

TEST (SmoothingCoefficient, ZeroAndBadTimesOrRatesAreInstant)
{
    // Each pair is a time in milliseconds and a rate: zero, negative and NaN times, then zero,
    // negative and NaN rates.
    const double bad[][2] = { { 0.0, kRate }, { -5.0, kRate }, { kNaN, kRate }, { 20.0, 0.0 }, { 20.0, -kRate }, { 20.0, kNaN } };
    for (const auto& timeAndRate : bad)
        EXPECT_EQ (coefficientForTime (timeAndRate[0], timeAndRate[1]), 1.0) << timeAndRate[0] << " ms at " << timeAndRate[1];
}

TEST (SmootherGeneric, TwentyMsAt48kReachesNinetyNinePercentNearSample960)
{
    auto s = smootherAt48k (20.0);
    int firstAbove = 0;
    for (int n = 1; n <= 2000 && firstAbove == 0; ++n)
        if (s.process (1.0) >= 0.99)
            firstAbove = n;
    // The 99 % mark must fall on sample 960, give or take one, matching the coefficient's
    // definition.
    EXPECT_NEAR (firstAbove, 960, 1);
}

TEST (SmootherGeneric, SnapsExactlyOntoAConstantTarget)
{
    // The cases include falling steps, a negative target, a tiny target and a 500 ms time, which
    // needs many seconds to converge.
    const double cases[][3] = { // time ms, start, target
                                { 20.0, 0.0, 1.0 },   { 20.0, 0.0, 0.3 },   { 20.0, 1.0, 0.0 },
                                { 500.0, 0.0, -2.5 }, { 10.0, 0.7, 1e-3 }, { 100.0, -1.0, 1.0 } };
    for (const auto& c : cases)
    {
        auto s = smootherAt48k (c[0], c[1]);
        EXPECT_FALSE (s.isSettledOn (c[2]));
        // The smoother must reach the target exactly within a minute of samples rather than
        // approach it forever; current and previous then both hold it.
        EXPECT_GT (stepsUntilOnTarget (s, c[2], 48000 * 60), 0);
        EXPECT_EQ (s.current, c[2]);
        EXPECT_EQ (s.previous, c[2]);
        EXPECT_TRUE (s.isSettledOn (c[2]));
        // Being settled is specific to the target the smoother sits on.
        EXPECT_FALSE (s.isSettledOn (c[2] + 0.25));
        EXPECT_EQ (s.process (c[2]), c[2]) << "stays on the target";
        EXPECT_TRUE (s.isSettledOn (c[2]));
    }
}

TEST (SmootherGeneric, TimeZeroReachesTheTargetInOneSample)
{
    auto s = smootherAt48k (0.0);
    EXPECT_EQ (s.process (0.75), 0.75);
    EXPECT_EQ (s.process (-3.0), -3.0);
}

TEST (SmootherGeneric, DefaultsTo500MsAt44100UntilInit)
{
    SmootherGeneric<double> s;
    EXPECT_EQ (s.timeMs, 500.0);
    EXPECT_DOUBLE_EQ (s.coefficient, coefficientForTime (500.0, 44100.0));
    EXPECT_EQ (s.current, 0.0);
}

TEST (SmootherGeneric, InitAndSetTimeKeepTheValueResetRestartsAtZero)
{
    auto s = smootherAt48k (20.0);
    for (int n = 0; n < 100; ++n)
        s.process (1.0);
    const double held = s.current;

    // A new rate recomputes the coefficient for the stored 20 ms without moving the value.
    s.init (96000.0);
    EXPECT_EQ (s.current, held);
    EXPECT_DOUBLE_EQ (s.coefficient, coefficientForTime (20.0, 96000.0));

    s.setTime (5.0);
    EXPECT_EQ (s.current, held);
    EXPECT_DOUBLE_EQ (s.coefficient, coefficientForTime (5.0, 96000.0));

    // After reset with 20 ms the value restarts at 0 while previous reads 1.0, and the coefficient
    // uses the 96 kHz rate from the last init.
    s.reset (20.0);
    EXPECT_EQ (s.current, 0.0);
    EXPECT_EQ (s.previous, 1.0);
    EXPECT_DOUBLE_EQ (s.coefficient, coefficientForTime (20.0, 96000.0));
}

TEST (SmootherGeneric, BadTargetsAreIgnoredAndABadValueRecovers)
{
    auto s = smootherAt48k (20.0);
    for (int n = 0; n < 10; ++n)
        s.process (1.0);
    const double held = s.current;
    // Each non-finite target returns the held value unchanged, so one bad target cannot poison the
    // state.
    for (double bad : { kNaN, kInf, -kInf })
        EXPECT_EQ (s.process (bad), held);

    // A NaN value jumps straight to the next finite target and then smooths normally from there.
    s.current = kNaN; // as a bad start value from outside would
    EXPECT_EQ (s.process (0.5), 0.5);
    EXPECT_GT (stepsUntilOnTarget (s, 0.25, 48000), 0);
    EXPECT_EQ (s.current, 0.25);
}

TEST (SmootherAttackRelease, RisesAndFallsWithTheirOwnTimes)
{
    // The arguments are attack 0 ms, release 2500 ms and a start of -48, so a rise to 0 is
    // immediate while the fall back to -48 takes 2.5 s, i.e. 120000 samples.
    SmootherAttackRelease f (0.0, 2500.0, -48.0);
    f.init (kRate);
    EXPECT_EQ (f.process (0.0), 0.0) << "attack 0 reaches a rise at once";

    for (int n = 0; n < int (2.5 * kRate); ++n)
        f.process (-48.0);
    // exp(-4.605) of the step is left: 1 % to within the rounding of the constant.
    EXPECT_NEAR ((f.value + 48.0) / 48.0, 0.01, 1e-5);
}

TEST (SmootherAttackRelease, SetTimesRecomputesFromItsOwnRate)
{
    // setTimes must use the rate from init, not any default rate.
    SmootherAttackRelease f;
    f.init (kRate);
    f.setTimes (10.0, 20.0);
    EXPECT_DOUBLE_EQ (f.attackCoefficient, coefficientForTime (10.0, kRate));
    EXPECT_DOUBLE_EQ (f.releaseCoefficient, coefficientForTime (20.0, kRate));
}

TEST (SmootherAttackRelease, BadInputsLeaveTheValueAndNeverStickOnNaN)
{
    SmootherAttackRelease f (5.0, 50.0, 0.0);
    f.init (kRate);
    f.process (0.5);
    const double held = f.value;
    for (double bad : { kNaN, kInf, -kInf })
        EXPECT_EQ (f.process (bad), held);

    f.process (0.1);
    EXPECT_TRUE (std::isfinite (f.value));

    f.value = kNaN;
    EXPECT_EQ (f.process (0.2), 0.2);
}
