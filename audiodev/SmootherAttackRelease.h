#pragma once
// One-pole follower with separate rise and fall times.

#include "audiodev/SmoothingTime.h"

#include <cmath>

namespace AudioDev::Smoothing
{
class SmootherAttackRelease
{
public:
    explicit SmootherAttackRelease (double riseMs = 0.0, double fallMs = 0.0, double startValue = 0.0)
        : attackMs (riseMs), releaseMs (fallMs), value (startValue)
    {
        recomputeCoefficients();
    }

    void init (double newSampleRate)
    {
        sampleRate = newSampleRate;
        recomputeCoefficients();
    }

    void setTimes (double riseMs, double fallMs)
    {
        attackMs = riseMs;
        releaseMs = fallMs;
        recomputeCoefficients();
    }

    // NaN and infinite inputs leave the value where it is: an infinite value
    // would turn into NaN at the next finite input and stay there.
    double process (double input)
    {
        if (! std::isfinite (input) || input == value)
            return value;

        const double coefficientForDirection = input > value ? attackCoefficient : releaseCoefficient;
        const double next = value + (input - value) * coefficientForDirection;
        value = std::isfinite (next) ? next : input;
        return value;
    }

    double sampleRate = 44100.0;
    double attackMs;
    double releaseMs;
    double attackCoefficient = 1.0;
    double releaseCoefficient = 1.0;
    double value;

private:
    void recomputeCoefficients()
    {
        attackCoefficient = coefficientForTime (attackMs, sampleRate);
        releaseCoefficient = coefficientForTime (releaseMs, sampleRate);
    }
};
} // namespace AudioDev::Smoothing
