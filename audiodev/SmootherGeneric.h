#pragma once
// One-pole smoother of every parameter change in the signal chain.

#include "audiodev/SmoothingTime.h"

#include <cmath>

namespace AudioDev::Smoothing
{
// The owner keeps the target and passes it to every step. Once the arithmetic
// stops moving the value, the smoother lands exactly on the target instead of
// creeping toward it forever.
template <typename T>
class SmootherGeneric
{
public:
    explicit SmootherGeneric (double smoothingTimeMs = 500.0, T startValue = T (0))
        : timeMs (smoothingTimeMs), coefficient (coefficientForTime (smoothingTimeMs, 44100.0)), current (startValue)
    {
        restartSettleCheck();
    }

    // Keeps the value, so a new sample rate does not make the output jump.
    void init (double newSampleRate)
    {
        sampleRate = newSampleRate;
        coefficient = coefficientForTime (timeMs, sampleRate);
        restartSettleCheck();
    }

    void setTime (double newTimeMs)
    {
        timeMs = newTimeMs;
        coefficient = coefficientForTime (timeMs, sampleRate);
        restartSettleCheck();
    }

    // New time and a restart from 0.
    void reset (double newTimeMs)
    {
        timeMs = newTimeMs;
        coefficient = coefficientForTime (timeMs, sampleRate);
        current = T (0);
        previous = T (1);
    }

    // Jumps to a value without smoothing (start values, clearing a unit).
    void setCurrent (T value)
    {
        current = value;
        restartSettleCheck();
    }

    // True when process (target) would return the target and change nothing.
    bool isSettledOn (T target) const { return current == target && previous == target; }

    T process (T target)
    {
        const T next = current + T (coefficient) * (target - current);
        if (! std::isfinite (next))
            return recoverFrom (target);

        if (next != previous)
        {
            previous = current;
            current = next;
        }
        else
        {
            // The value came back to where it was two steps ago: it has stopped moving.
            current = previous = target;
        }
        return current;
    }

    double sampleRate = 44100.0;
    double timeMs;
    double coefficient;
    T current;
    T previous {};

private:
    // Guarantees the next step is not mistaken for a settled value.
    void restartSettleCheck() { previous = current == T (0) ? T (1) : -current; }

    // A NaN or infinite target is ignored for this sample; a value that went bad
    // (overflow, or set from outside) jumps to a good target, so one bad sample
    // never leaves the smoother stuck on NaN.
    T recoverFrom (T target)
    {
        if (std::isfinite (target))
            current = target;
        else if (! std::isfinite (current))
            current = T (0);
        restartSettleCheck();
        return current;
    }
};
} // namespace AudioDev::Smoothing
