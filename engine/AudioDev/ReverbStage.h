#pragma once
// One stage of a reverb chain: two detuned all-passes, a delay line and damping.

#include "AudioDev/AllPass3Detuned.h"
#include "AudioDev/DelayBuffer.h"
#include "AudioDev/ReverbOnePole.h"

#include <algorithm>
#include <array>

namespace AudioDev::ReverbAlgo2
{
class Stage
{
public:
    static constexpr double kBufferMs = 1000.0;
    static constexpr double kDefaultDampHighHz = 20000.0;
    static constexpr double kDefaultDampLowHz = 20.0;
    static constexpr int kMaxRun = 128;

    // Lengths at scale 1 in ms; the LFO offset of both all-passes in turns (fractions of 2pi).
    Stage (double allPass1Ms, double allPass2Ms, double delayLineMs, double lfoOffsetTurns)
        : allPass1 (allPass1Ms, lfoOffsetTurns * ReverbAlgo::AllPass3Detuned<1000>::kLfoPeriod),
          allPass2 (allPass2Ms, lfoOffsetTurns * ReverbAlgo::AllPass3Detuned<1000>::kLfoPeriod),
          baseMs { allPass1Ms, allPass2Ms, delayLineMs }
    {
        line.setDelayMs (delayLineMs);
    }

    void init (double sampleRate)
    {
        allPass1.init (sampleRate);
        allPass2.init (sampleRate);
        line.allocate (kBufferMs, sampleRate);
        dampLow.init (sampleRate);
        dampHigh.init (sampleRate);
    }

    // Zeroes every buffer and the damping state; indices, lengths and LFO phases stay.
    void clear()
    {
        allPass1.clear();
        allPass2.clear();
        line.clear();
        dampLow.clear();
        dampHigh.clear();
    }

    void setScale (double newScale)
    {
        scale = newScale;
        allPass1.setBaseDelayMs (baseMs[0] * scale);
        allPass2.setBaseDelayMs (baseMs[1] * scale);
        line.setDelayMs (baseMs[2] * scale);
    }

    double process (double u)
    {
        ReverbAlgo::SweepSine own;
        return process (u, own);
    }

    // Both all-passes sweep in step, and so do the stages of the other chain at the same
    // position: they share the sine.
    double process (double u, ReverbAlgo::SweepSine& sine)
    {
        allPass1.process (u, sine);
        allPass2.process (u, sine);
        const double delayed = line.read (u);
        line.write (u);
        return dampHigh.process (dampLow.process (delayed));
    }

    // Runs of samples, scales[i] the scale at sample i: readRun gives the outputs for the next n
    // samples, then writeRun takes their inputs. Together the same as n calls of process, each
    // after setScale (scales[i]), for a run no longer than readableAhead: every output then comes
    // from samples written before the run. `steady` says every scale is the stage's own.
    int readableAhead (const double* scales, int n, bool steady) const
    {
        if (steady)
        {
            int whole = line.writeIndex() - line.readIndex();
            if (whole < 0)
                whole += line.length();
            return std::min (n, whole);
        }
        for (int i = 0; i < n; ++i)
            if (line.wholeSamplesFor (baseMs[2] * scales[i]) <= i)
                return i;
        return n;
    }

    // Reads the line without moving it on; the damping moves on (getDamping and setDamping undo it).
    void readRun (double* out, const double* scales, int n, bool steady)
    {
        if (! steady)
        {
            for (int i = 0; i < n; ++i)
                out[i] = dampHigh.process (dampLow.process (line.readAhead (baseMs[2] * scales[i], i)));
            return;
        }
        const double* samples = line.data();
        const int length = line.length();
        const double fraction = line.fraction();
        int readPos = line.readIndex();
        for (int i = 0; i < n; ++i)
        {
            const double a = samples[readPos];
            const double b = samples[readPos == 0 ? length - 1 : readPos - 1];
            out[i] = dampHigh.process (dampLow.process ((1.0 - fraction) * a + fraction * b));
            readPos = readPos + 1 == length ? 0 : readPos + 1;
        }
    }

    // The run's inputs go through both all-passes in place, then into the line; the stage is left
    // at the run's last scale.
    void writeRun (double* u, const double* scales, int n, ReverbAlgo::SweepSine* sines)
    {
        std::array<double, kMaxRun> baseDelaysMs;
        for (int start = 0; start < n; start += kMaxRun)
        {
            const int count = std::min (kMaxRun, n - start);
            for (std::size_t allPass = 0; allPass < 2; ++allPass)
            {
                for (int i = 0; i < count; ++i)
                    baseDelaysMs[(std::size_t) i] = baseMs[allPass] * scales[start + i];
                (allPass == 0 ? allPass1 : allPass2).process (u + start, count, sines + start, baseDelaysMs.data());
            }
            line.write (u + start, count);
        }
        if (n > 0)
            setScale (scales[n - 1]);
    }

    struct Damping
    {
        OnePole::Memory high, low;
    };
    Damping getDamping() const { return { dampHigh.getMemory(), dampLow.getMemory() }; }
    void setDamping (const Damping& damping)
    {
        dampHigh.setMemory (damping.high);
        dampLow.setMemory (damping.low);
    }

    void setDampHigh (double hz) { dampHigh.setFrequency (hz); }
    void setDampLow (double hz) { dampLow.setFrequency (hz); }

    void setDetuneDepth (double ms)
    {
        allPass1.setDepthMs (ms);
        allPass2.setDepthMs (ms);
    }

    void setDetuneSpeed (double hz)
    {
        allPass1.setLfoFrequency (hz);
        allPass2.setLfoFrequency (hz);
    }

    double getScale() const { return scale; }
    const ReverbAlgo::AllPass3Detuned<1000>& getAllPass1() const { return allPass1; }
    const ReverbAlgo::AllPass3Detuned<1000>& getAllPass2() const { return allPass2; }
    const Delay::DelayBuffer& getLine() const { return line; }

private:
    ReverbAlgo::AllPass3Detuned<1000> allPass1;
    ReverbAlgo::AllPass3Detuned<1000> allPass2;
    Delay::DelayBuffer line;
    OnePole dampHigh { OnePole::Kind::lowPass, kDefaultDampHighHz };
    OnePole dampLow { OnePole::Kind::highPass, kDefaultDampLowHz };
    std::array<double, 3> baseMs;
    double scale = 1.0;
};
} // namespace AudioDev::ReverbAlgo2
