#pragma once
// Vibrato: a short delay whose length a sine LFO sweeps, by a smoothed amount.

#include "audiodev/Delay.h"
#include "audiodev/Oscillator.h"
#include "audiodev/SmootherGeneric.h"

namespace AudioDev::Modulation
{
// The delay sweeps from BaseMs to BaseMs + SwingMs × the smoothed amount.
template <int BaseMs, int SwingMs>
class VibratoSplitterUnit
{
public:
    VibratoSplitterUnit() { lfo.setFrequency (kLfoHz); }

    // Buffers and rates follow the new rate; the LFO phase and the smoothed
    // amount stay.
    void init (double sampleRate)
    {
        delay.init (sampleRate);
        lfo.init (sampleRate);
        amountSmoother.init (sampleRate);
    }

    void process (double& x)
    {
        const double wave = lfo.step() * lfo.depth;
        const double swing = amountSmoother.process (amount);
        delay.setDelayMs (delayMsFor (wave, swing));
        delay.process (x);
    }

    // The same as n calls of process, in place: the delays of a stretch first, then the line
    // swept through them. A settled amount gives exactly itself and moves no more.
    void process (double* x, int n)
    {
        constexpr int stretch = 64;
        double delaysMs[stretch];
        for (int start = 0; start < n; start += stretch)
        {
            const int count = n - start < stretch ? n - start : stretch;
            lfo.step (delaysMs, count);
            const double depth = lfo.depth;
            if (amountSmoother.isSettledOn (amount))
                for (int i = 0; i < count; ++i)
                    delaysMs[i] = delayMsFor (delaysMs[i] * depth, amount);
            else
                for (int i = 0; i < count; ++i)
                    delaysMs[i] = delayMsFor (delaysMs[i] * depth, amountSmoother.process (amount));
            delay.sweep (x + start, delaysMs, count);
        }
    }

    void clear() { delay.clear(); }

    double amount = 1.0; // 0..1, the share of the swing
    // Twice the sweep: a depth above 1 still fits.
    Delay::Delay<2 * (BaseMs + SwingMs)> delay;
    Osc::SineDigital lfo;
    Smoothing::SmootherGeneric<double> amountSmoother { kAmountSmoothingMs, 0.0 };

private:
    static double delayMsFor (double wave, double swing) { return BaseMs + SwingMs * swing * (wave + 1.0) * 0.5; }

    static constexpr double kLfoHz = 0.25;
    static constexpr double kAmountSmoothingMs = 10.0;
};
} // namespace AudioDev::Modulation
