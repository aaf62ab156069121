#pragma once

// Small measurements on rendered signals: sine inputs and steady-state gains in dB.
#include <cmath>
#include <functional>

inline std::function<float (int, int)> sineAt (double hz, double amplitude, double sampleRate)
{
    return [=] (int, int index) { return (float) (amplitude * std::sin (6.28318530718 * hz * index / sampleRate)); };
}

/** Root mean square of `count` values of `sampleAt(i)` from `start` on. */
template <typename SampleAt>
double rmsOf (SampleAt sampleAt, int start, int count)
{
    double sum = 0.0;
    for (int i = start; i < start + count; ++i)
    {
        const double x = sampleAt (i);
        sum += x * x;
    }
    return std::sqrt (sum / count);
}

inline double toDb (double gain) { return 20.0 * std::log10 (gain); }
