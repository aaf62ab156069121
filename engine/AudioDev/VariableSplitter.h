#pragma once
// Three-band splitter whose bands sum to an all-pass.

#include "AudioDev/FilterLWRStaticStereo.h"

#include <array>

// Splits a stereo signal at two Linkwitz-Riley crossovers. The lowest band also passes
// the upper crossover's all-pass, so the three bands add up to AP1(AP0(x)): the input's
// magnitude at every frequency, with one phase shift shared by all bands.
template <int Crossovers>
class VariableSplitter
{
    static_assert (Crossovers == 2, "only the two-crossover splitter is built");

public:
    using Crossover = AudioDev::FilterIIR::FilterLWRStaticStereo;
    static constexpr int kBandCount = Crossovers + 1;
    static constexpr int kOrder = 1; // fourth-order crossovers
    static constexpr double kDefaultCrossovers[Crossovers] = { 200.0, 2000.0 };

    std::array<Crossover, Crossovers> highPass;
    std::array<Crossover, Crossovers> lowPass;
    Crossover compHighPass; // with compLowPass, the lowest band's phase compensation
    Crossover compLowPass;

    VariableSplitter()
    {
        for (size_t k = 0; k < Crossovers; ++k)
        {
            highPass[k].type = Crossover::highPass;
            lowPass[k].type = Crossover::lowPass;
        }
        compHighPass.type = Crossover::highPass;
        compLowPass.type = Crossover::lowPass;
        forEachFilter ([] (Crossover& f) { f.order = kOrder; });
        for (int k = 0; k < Crossovers; ++k)
            setCrossover (k, kDefaultCrossovers[k]);
    }

    void init (double sampleRate)
    {
        forEachFilter ([sampleRate] (Crossover& f) {
            f.sampleRate = sampleRate;
            f.clearMemories();
            f.update();
        });
    }

    // Memories stay, so a crossover can move while audio runs.
    void setCrossover (int k, double hz)
    {
        if (k < 0 || k >= Crossovers)
            return;
        setFrequency (highPass[(size_t) k], hz);
        setFrequency (lowPass[(size_t) k], hz);
        if (k == Crossovers - 1)
        {
            setFrequency (compHighPass, hz);
            setFrequency (compLowPass, hz);
        }
    }

    void reset()
    {
        forEachFilter ([] (Crossover& f) { f.clearMemories(); });
    }

    // Each pointer receives three bands: low, middle, high.
    void process (double inLeft, double inRight, double* bandsLeft, double* bandsRight)
    {
        AudioDev::TwoLanes bands[kBandCount];
        process (AudioDev::TwoLanes::of (inLeft, inRight), bands);
        for (int k = 0; k < kBandCount; ++k)
        {
            bandsLeft[k] = bands[k].left();
            bandsRight[k] = bands[k].right();
        }
    }

    // Both channels as two lanes: bands[k] holds band k of the left and the right channel.
    void process (AudioDev::TwoLanes in, AudioDev::TwoLanes* bands)
    {
        split (in, bands, [] (Crossover& f, AudioDev::TwoLanes x) { return f.process (x); });
    }

    // The left bands of process (in, in, ...) at half the cost; the right memories stay untouched.
    void processMono (double in, double* bands) { processChannel (0, in, bands); }

    // The bands of one channel of process (...): 0 left, 1 right; the other channel's memories
    // stay untouched.
    void processChannel (int channel, double in, double* bands)
    {
        if (channel == 0)
            split (in, bands, [] (Crossover& f, double x) { f.processLeft (x); return x; });
        else
            split (in, bands, [] (Crossover& f, double x) { f.processRight (x); return x; });
    }

private:
    template <typename Signal, typename Run>
    void split (Signal in, Signal* bands, Run run)
    {
        Signal low = run (lowPass[0], in);
        Signal rest = run (highPass[0], in);
        const Signal mid = run (lowPass[1], rest);
        rest = run (highPass[1], rest);

        // Second-order crossovers put low-pass and high-pass in opposite phase.
        const bool flip = highPass[0].order == 0;
        if (flip)
        {
            low = -low;
            rest = -rest;
        }

        const Signal comp = run (compHighPass, low);
        low = run (compLowPass, low);
        bands[0] = flip ? low - comp : low + comp;
        bands[1] = mid;
        bands[2] = rest;
    }

    static void setFrequency (Crossover& f, double hz)
    {
        f.frequency = hz;
        f.update();
    }

    template <typename Visit>
    void forEachFilter (Visit visit)
    {
        for (auto& f : highPass)
            visit (f);
        for (auto& f : lowPass)
            visit (f);
        visit (compHighPass);
        visit (compLowPass);
    }
};
