#pragma once
// All-pass filter whose delay is swept by its own sine LFO.

#include "audiodev/DelayBuffer.h"
#include "audiodev/SineApprox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace AudioDev::ReverbAlgo
{
// The sine of the phase it was last asked for. All-passes whose LFOs run in step share one,
// so a sine that several of them need in the same sample is computed once; a phase that
// differs in any bit computes afresh. The polynomial sine is within 1e-15 of std::sin, which
// moves the swept delay by about one rounding step of it.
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

// The sines of a run of samples, for all-passes that sweep in step (the same phase, speed and
// offset): the first to go through the run computes them, the others take them as they are.
struct SweepRun
{
    static constexpr int kMaxFrames = 128;

    std::array<double, kMaxFrames> sines {};
    bool computed = false;
    double startPhase = 0.0, increment = 0.0, offset = 0.0, endPhase = 0.0;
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
        line.write (step (x, y, gain));
    }

    // A run of n samples in place (at most SweepRun::kMaxFrames), baseMs[i] the base delay at
    // sample i: the same as n calls, each after setBaseDelayMs (baseMs[i]). The base delay is left
    // at the last.
    void process (double* x, int n, SweepRun& run, const double* baseMs)
    {
        sweepRun (x, n, run, [baseMs] (std::size_t i) { return baseMs[i]; });
    }

    // The same with one base delay for the whole run.
    void process (double* x, int n, SweepRun& run, double baseMs)
    {
        sweepRun (x, n, run, [baseMs] (std::size_t) { return baseMs; });
    }

    void setBaseDelayMs (double ms) { baseDelayMs = ms; }

    // Fills runs[k] as allPasses[k] would, going first through it over the next n samples. The
    // phases move on side by side in one loop: each addition waits on the one before, and those of
    // different all-passes can then overlap.
    template <std::size_t Count>
    static void recordRuns (const std::array<const AllPass3Detuned*, Count>& allPasses,
                            std::array<SweepRun, Count>& runs,
                            int n)
    {
        std::array<double, Count> phases, offsets, increments;
        for (std::size_t k = 0; k < Count; ++k)
        {
            phases[k] = allPasses[k]->lfoPhase;
            offsets[k] = allPasses[k]->lfoPhaseOffset;
            increments[k] = allPasses[k]->lfoIncrement;
        }
        for (std::size_t i = 0; i < (std::size_t) n; ++i)
        {
            for (std::size_t k = 0; k < Count; ++k)
            {
                runs[k].sines[i] = wrapped (phases[k] + offsets[k]);
                phases[k] = wrapped (phases[k] + increments[k]);
            }
        }
        for (std::size_t k = 0; k < Count; ++k)
        {
            Osc::sinesOfWrappedPhases (runs[k].sines.data(), n);
            runs[k].computed = true;
            runs[k].startPhase = allPasses[k]->lfoPhase;
            runs[k].increment = increments[k];
            runs[k].offset = offsets[k];
            runs[k].endPhase = phases[k];
        }
    }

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
    template <typename BaseAt>
    void sweepRun (double* x, int n, SweepRun& run, BaseAt baseAt)
    {
        std::array<double, SweepRun::kMaxFrames> delaysMs;
        const double* sines = run.sines.data();
        if (run.computed && run.startPhase == lfoPhase && run.increment == lfoIncrement && run.offset == lfoPhaseOffset)
        {
            lfoPhase = run.endPhase;
        }
        else
        {
            // Out of step with the run's sines, it keeps its own in delaysMs until they become delays.
            const bool records = ! run.computed;
            double* ownSines = records ? run.sines.data() : delaysMs.data();
            // The phase in a local: through the member, every sample would wait for the last store.
            // The phases first, one after the other; then their sines, which do not wait on each other.
            double phase = lfoPhase;
            for (std::size_t i = 0; i < (std::size_t) n; ++i)
            {
                ownSines[i] = wrapped (phase + lfoPhaseOffset);
                phase = wrapped (phase + lfoIncrement);
            }
            Osc::sinesOfWrappedPhases (ownSines, n);
            if (records)
            {
                run.computed = true;
                run.startPhase = lfoPhase;
                run.increment = lfoIncrement;
                run.offset = lfoPhaseOffset;
                run.endPhase = phase;
            }
            sines = ownSines;
            lfoPhase = phase;
        }
        for (std::size_t i = 0; i < (std::size_t) n; ++i)
            delaysMs[i] = baseAt (i) + depthMs * 0.5 * sines[i];
        baseDelayMs = baseAt ((std::size_t) n - 1);
        const double g = gain;
        line.sweep (x, delaysMs.data(), n, [g] (double& input, double y) { return step (input, y, g); });
    }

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
    static double step (double& x, double y, double g)
    {
        const double v = x - y * g;
        x = y + g * v;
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
