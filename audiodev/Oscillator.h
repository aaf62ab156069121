#pragma once
// Low-frequency oscillators: phase, warp and polarity shared, the wave per kind.

#include "audiodev/SineApprox.h"

#include <cmath>

namespace AudioDev::Osc
{
// Phase in cycles, [0, 1]. Owners set the public settings directly, except the
// rate and frequency, which go through init and setFrequency so the increment
// follows.
class OscDigital
{
public:
    virtual double makeWaveBipolar (double phaseInCycles) = 0;

    // Each phase of a run (in cycles) replaced by its wave, as makeWaveBipolar gives it.
    virtual void makeWavesBipolar (double* phasesInCycles, int n)
    {
        for (int i = 0; i < n; ++i)
            phasesInCycles[i] = makeWaveBipolar (phasesInCycles[i]);
    }

    // A rate or frequency that is not a finite number (or a rate that is not
    // positive) is ignored: the increment must stay finite for the phase to wrap.
    void init (double newSampleRate)
    {
        if (std::isfinite (newSampleRate) && newSampleRate > 0.0)
            sampleRate = newSampleRate;
        phaseIncrement = frequency / sampleRate;
    }

    void setFrequency (double hz)
    {
        if (std::isfinite (hz))
            frequency = hz;
        phaseIncrement = frequency / sampleRate;
    }

    // One sample: the wave at the warped phase, then the phase moves on.
    // The caller scales the result by depth.
    double step()
    {
        double p = wrapped (phase + phaseOffset);
        if (inverted)
            p = 1.0 - p;

        double wave = makeWaveBipolar (shape == 0.0 ? p : warp (p));
        if (polarity == 1)
            wave = (wave + 1.0) * 0.5;

        phase = wrapped (phase + phaseIncrement);
        return wave;
    }

    // The same as n calls of step, their results into out: the phases of the run first, then
    // their waves all at once.
    void step (double* out, int n)
    {
        // Local copies: stores through out could otherwise alias them.
        const double offset = phaseOffset, increment = phaseIncrement;
        const bool invert = inverted, warped = shape != 0.0;
        double current = phase;
        for (int i = 0; i < n; ++i)
        {
            double p = wrapped (current + offset);
            if (invert)
                p = 1.0 - p;
            out[i] = warped ? warp (p) : p;
            current = wrapped (current + increment);
        }
        phase = current;
        makeWavesBipolar (out, n);
        if (polarity == 1)
            for (int i = 0; i < n; ++i)
                out[i] = (out[i] + 1.0) * 0.5;
    }

    double sampleRate = 44100.0;
    double frequency = 1.0;
    bool inverted = false;
    int polarity = 0; // 0 bipolar -1..1, 1 unipolar 0..1
    double phaseOffset = 0.0;
    double phase = 0.0;
    double phaseIncrement = 1.0 / 44100.0;
    double shape = 0.0; // -100..100, 0 = no warp
    double depth = 1.0;

protected:
    OscDigital() = default;
    ~OscDigital() = default;
    OscDigital (const OscDigital&) = default;
    OscDigital& operator= (const OscDigital&) = default;

private:
    // Back into [0, 1] from any finite excursion (large offsets or increments).
    static double wrapped (double p)
    {
        if (p > 1.0 || p < 0.0)
            p -= std::floor (p);
        return p;
    }

    // Bends the phase toward a fast start (shape < 0) or a slow one (shape > 0),
    // keeping 0 and 1 in place.
    double warp (double p) const
    {
        const double k = (shape + 100.0) / 200.0;
        const double d = std::sqrt (std::abs (shape) / 100.0);
        const double g = (1.0 - k) * (1.0 - std::sqrt (1.0 - p)) + k * std::sqrt (p);
        return (1.0 - d) * p + d * g;
    }
};

class SineDigital final : public OscDigital
{
public:
    double makeWaveBipolar (double phaseInCycles) override { return sineOfWrappedPhase (phaseInCycles * kRadiansPerCycle); }

    // Bit for bit the waves of makeWaveBipolar, two at a time.
    void makeWavesBipolar (double* phasesInCycles, int n) override
    {
        for (int i = 0; i < n; ++i)
            phasesInCycles[i] *= kRadiansPerCycle;
        sinesOfWrappedPhases (phasesInCycles, n);
    }

private:
    static constexpr double kRadiansPerCycle = 6.28318530718;
};
} // namespace AudioDev::Osc
