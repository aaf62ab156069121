#pragma once
// Every time in AudioDev is the time to cover 99 % of a step.

#include <cmath>

namespace AudioDev::Smoothing
{
// ln(0.01) to three decimals; the units use this rounded value on purpose.
constexpr double kSettleLog = -4.605;

// Share of the remaining distance a one-pole unit covers per sample.
// A time of 0 reaches the input in one sample. Times or rates that are negative,
// zero or NaN give the same instant coefficient, so a bad setting can never make
// a unit unstable; an infinite time freezes the unit instead.
inline double coefficientForTime (double timeMs, double sampleRate)
{
    const double settleSamples = timeMs * 0.001 * sampleRate;
    if (! (settleSamples > 0.0))
        return 1.0;
    return 1.0 - std::exp (kSettleLog / settleSamples);
}
} // namespace AudioDev::Smoothing
