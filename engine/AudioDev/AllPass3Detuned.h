#pragma once
// All-pass filter whose delay is swept by its own sine LFO.

#include "AudioDev/DelayBuffer.h"
#include "AudioDev/SineApprox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace AudioDev::ReverbAlgo
{
// The sine of the phase it was last asked for. All-passes whose LFOs run in step share one,
// so a sine that several of them need in the same sample is computed once; a phase that
// differs in any bit computes afresh. The polynomial sine is within 5e-16 of std::sin: the
// sweep moves by far less than a rounding step of its delay.
struct SweepSine
{
    double phase = std::numeric_limits<double>::quiet_NaN(); // NaN: nothing computed yet
    double value = 0.0;

    double of (double newPhase)
    {
        if (newPhase != phase)
        {
            phase = newPhase;
            value = Osc::sineOfWrappedPhase (newPhase);
        }
        return value;
    }
};

// MaxMs is the buffer capacity; the swept delay is held inside it.
template <int MaxMs>
class AllPass3Detuned
{
public:
    static constexpr double kLfoPeriod = 6.28318530718;

    explicit AllPass3Detuned (double baseMs = 0.0, double lfoPhaseOffsetRadians = 0.0)
        : baseDelayMs (baseMs)
    {
        setLfoPhaseOffset (lfoPhaseOffsetRadians);
    }

    // Reallocates and zeroes the buffer; the LFO phase keeps running from where it was.
    // An unusable rate is ignored, as by every delay line.
    void init (double newSampleRate)
    {
        line.allocate (double (MaxMs), newSampleRate);
        lfoSampleRate = line.sampleRate();
        updateLfoIncrement();
    }

    void clear() { line.clear(); }

    void process (double& x)
    {
        SweepSine own;
        process (x, own);
    }

    void process (double& x, SweepSine& sine)
    {
        line.setDelayMs (nextSweptDelayMs (sine));
        const double y = line.read (x);
        line.write (step (x, y));
    }

    // A run of n samples in place, sines[i] the sine shared at sample i and baseMs[i] its base
    // delay: the same as n calls, each after setBaseDelayMs (baseMs[i]). The base delay is left
    // at the last.
    void process (double* x, int n, SweepSine* sines, const double* baseMs)
    {
        constexpr int chunk = 128;
        std::array<double, chunk> delaysMs;
        for (int start = 0; start < n; start += chunk)
        {
            const int count = std::min (chunk, n - start);
            for (int i = 0; i < count; ++i)
            {
                baseDelayMs = baseMs[start + i];
                delaysMs[(std::size_t) i] = nextSweptDelayMs (sines[start + i]);
            }
            line.sweep (x + start, delaysMs.data(), count, [this] (double& input, double y) { return step (input, y); });
        }
    }

    void setBaseDelayMs (double ms) { baseDelayMs = ms; }

    // Peak-to-peak sweep. Values that are not finite are ignored.
    void setDepthMs (double ms)
    {
        if (std::isfinite (ms))
            depthMs = ms;
    }

    void setLfoFrequency (double hz)
    {
        if (std::isfinite (hz))
            lfoFrequency = hz;
        updateLfoIncrement();
    }

    void setLfoPhaseOffset (double radians)
    {
        if (std::isfinite (radians))
            lfoPhaseOffset = wrapped (std::fmod (radians, kLfoPeriod));
    }

    double getBaseDelayMs() const { return baseDelayMs; }
    double getDepthMs() const { return depthMs; }
    double getLfoIncrement() const { return lfoIncrement; }
    double getLfoPhase() const { return lfoPhase; }
    const Delay::DelayBuffer& getLine() const { return line; }

private:
    // The increment is kept within one period, so one correction keeps the phase in [0, 2pi),
    // for negative speeds too. A sine of the reduced phase is the same wave.
    void updateLfoIncrement() { lfoIncrement = std::fmod (lfoFrequency / lfoSampleRate * kLfoPeriod, kLfoPeriod); }

    // The LFO moves on; the delay it gives this sample.
    double nextSweptDelayMs (SweepSine& sine)
    {
        const double phase = lfoPhase;
        lfoPhase = wrapped (phase + lfoIncrement);
        const double sweepPhase = wrapped (phase + lfoPhaseOffset);
        return baseDelayMs + depthMs * 0.5 * sine.of (sweepPhase);
    }

    // The all-pass around the line's read y: x becomes the output; returns what the line stores.
    double step (double& x, double y) const
    {
        const double v = x - y * gain;
        x = y + gain * v;
        return v;
    }

    static double wrapped (double phase)
    {
        if (phase >= kLfoPeriod)
            return phase - kLfoPeriod;
        if (phase < 0.0)
            return phase + kLfoPeriod;
        return phase;
    }

    Delay::DelayBuffer line;
    double gain = -0.71;
    double baseDelayMs;
    double depthMs = 0.0;
    double lfoSampleRate = 44100.0;
    double lfoFrequency = 1.0;
    double lfoPhaseOffset = 0.0;
    double lfoPhase = 0.0;
    double lfoIncrement = 0.0;
};
} // namespace AudioDev::ReverbAlgo
