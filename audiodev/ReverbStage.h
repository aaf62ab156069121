#pragma once
// One stage of a reverb chain: two detuned all-passes, a delay line and damping.

#include "audiodev/AllPass3Detuned.h"
#include "audiodev/DelayBuffer.h"
#include "audiodev/ReverbOnePole.h"
#include "audiodev/TwoLanes.h"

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
    static constexpr int kMaxRun = ReverbAlgo::SweepRun::kMaxFrames; // the longest run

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

    // Runs of samples, scales[i] the scale at sample i: readLineRun and then dampRuns give the
    // outputs for the next n samples, then writeRun takes the inputs. Together the same as n
    // calls of process, each after setScale (scales[i]), for a run no longer than readableAhead: every output then comes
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

    // What the line gives for each of the next n samples, without moving it on.
    void readLineRun (double* out, const double* scales, int n, bool steady) const
    {
        if (! steady)
        {
            for (int i = 0; i < n; ++i)
                out[i] = line.readAhead (baseMs[2] * scales[i], i);
            return;
        }
        const int readPos = line.readIndex();
        if (readPos >= 1 && readPos + n <= line.length())
        {
            // Neither read wraps round the buffer: a plain loop over it, which vectorises.
            const double* at = line.data() + readPos;
            const double fraction = line.fraction();
            for (int i = 0; i < n; ++i)
                out[i] = (1.0 - fraction) * at[i] + fraction * at[i - 1];
            return;
        }
        LineReader reader (line);
        for (int i = 0; i < n; ++i)
            out[i] = reader.next();
    }

    // Damps the line reads of eight stages in place; stage p goes in one lane with stage p + 4.
    // Two such pairs at a time in one loop, so their four filters' recursions overlap and all
    // their memories stay in registers. The damping moves on (getDamping and setDamping undo it).
    static void dampRuns (Stage* stages, double* const* outs, int n)
    {
        constexpr std::size_t pairs = 4;
        for (std::size_t p = 0; p < pairs; p += 2)
        {
            Stage& a0 = stages[p];
            Stage& b0 = stages[p + pairs];
            Stage& a1 = stages[p + 1];
            Stage& b1 = stages[p + 1 + pairs];
            OnePole::Pair low0 { a0.dampLow, b0.dampLow }, high0 { a0.dampHigh, b0.dampHigh };
            OnePole::Pair low1 { a1.dampLow, b1.dampLow }, high1 { a1.dampHigh, b1.dampHigh };
            double* outA0 = outs[p];
            double* outB0 = outs[p + pairs];
            double* outA1 = outs[p + 1];
            double* outB1 = outs[p + 1 + pairs];
            for (int i = 0; i < n; ++i)
            {
                const TwoLanes y0 = high0.process (low0.process (TwoLanes::of (outA0[i], outB0[i])));
                const TwoLanes y1 = high1.process (low1.process (TwoLanes::of (outA1[i], outB1[i])));
                outA0[i] = y0.left();
                outB0[i] = y0.right();
                outA1[i] = y1.left();
                outB1[i] = y1.right();
            }
            low0.storeInto (a0.dampLow, b0.dampLow);
            high0.storeInto (a0.dampHigh, b0.dampHigh);
            low1.storeInto (a1.dampLow, b1.dampLow);
            high1.storeInto (a1.dampHigh, b1.dampHigh);
        }
    }

    // The run's inputs go through both all-passes in place, then into the line; the stage is left
    // at the run's last scale. The stages at one position of both chains share `sweep`. `steady`
    // says every scale is the stage's own.
    void writeRun (double* u, const double* scales, int n, ReverbAlgo::SweepRun& sweep, bool steady)
    {
        if (steady)
        {
            allPass1.process (u, n, sweep, baseMs[0] * scale);
            allPass2.process (u, n, sweep, baseMs[1] * scale);
            line.write (u, n);
            return;
        }
        std::array<double, kMaxRun> baseDelaysMs;
        for (std::size_t allPass = 0; allPass < 2; ++allPass)
        {
            for (std::size_t i = 0; i < (std::size_t) n; ++i)
                baseDelaysMs[i] = baseMs[allPass] * scales[i];
            (allPass == 0 ? allPass1 : allPass2).process (u, n, sweep, baseDelaysMs.data());
        }
        line.write (u, n);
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
    // The line's reads sample after sample at its delay, as if it were written in between.
    struct LineReader
    {
        explicit LineReader (const Delay::DelayBuffer& line)
            : samples (line.data()), length (line.length()), fraction (line.fraction()), readPos (line.readIndex())
        {
        }

        double next()
        {
            const double a = samples[readPos];
            const double b = samples[readPos == 0 ? length - 1 : readPos - 1];
            readPos = readPos + 1 == length ? 0 : readPos + 1;
            return (1.0 - fraction) * a + fraction * b;
        }

        const double* samples;
        int length;
        double fraction;
        int readPos;
    };

    ReverbAlgo::AllPass3Detuned<1000> allPass1;
    ReverbAlgo::AllPass3Detuned<1000> allPass2;
    Delay::DelayBuffer line;
    OnePole dampHigh { OnePole::Kind::lowPass, kDefaultDampHighHz };
    OnePole dampLow { OnePole::Kind::highPass, kDefaultDampLowHz };
    std::array<double, 3> baseMs;
    double scale = 1.0;
};
} // namespace AudioDev::ReverbAlgo2
