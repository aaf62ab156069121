#pragma once
// Three-band splitter whose bands sum to an all-pass.

#include "audiodev/FilterLWRStaticStereo.h"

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

    // process (in[i], bands[i]) for each of n frames in turn, with the same results and memories.
    // Runs of fourth-order crossovers (the usual) hold their memories as values between frames;
    // should a step go infinite or NaN, the run is done again frame by frame.
    void processRun (const AudioDev::TwoLanes* in, AudioDev::TwoLanes (*bands)[kBandCount], int n)
    {
        if (! (n >= kShortestRunAsValues && runsAsValues() && runAsValues (in, bands, n)))
            for (int i = 0; i < n; ++i)
                process (in[i], bands[i]);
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

    using Run = Crossover::FourthOrderRun;
    // Below this, taking the memories in and out costs more than the run saves.
    static constexpr int kShortestRunAsValues = 4;

    // Every crossover of fourth order, and each filter's input memories those of the signal it is
    // fed, as process leaves them.
    bool runsAsValues() const
    {
        const Crossover& low0 = lowPass[0];
        const Crossover& high0 = highPass[0];
        for (const Crossover* f : { &low0, &high0, &lowPass[1], &highPass[1], &compHighPass, &compLowPass })
            if (! Run::fits (*f) || f->order != kOrder)
                return false;
        const auto fedBy = [] (const Crossover& f, const double (&x1)[2], const double (&x2)[2]) {
            return Run::samePair (f.sections[0].x1, x1) && Run::samePair (f.sections[0].x2, x2);
        };
        const auto& input = low0.sections[0];
        const auto& rest = high0.sections[1];
        const auto& low = low0.sections[1];
        return fedBy (high0, input.x1, input.x2) && fedBy (lowPass[1], rest.y1, rest.y2)
            && fedBy (highPass[1], rest.y1, rest.y2) && fedBy (compHighPass, low.y1, low.y2)
            && fedBy (compLowPass, low.y1, low.y2);
    }

    // The memories of a run over fourth-order crossovers: each filter's own, and those of the
    // signals they share (input, the rest above the low crossover, the low band before its
    // phase compensation).
    struct RunState
    {
        RunState (const VariableSplitter& s)
            : low0 (s.lowPass[0]), high0 (s.highPass[0]), low1 (s.lowPass[1]), high1 (s.highPass[1]),
              compHigh (s.compHighPass), compLow (s.compLowPass)
        {
            Run::load (input, s.lowPass[0].sections[0].x1, s.lowPass[0].sections[0].x2);
        }

        // One frame, as the crossovers' step<P>.
        template <int P>
        void frame (AudioDev::TwoLanes x, AudioDev::TwoLanes* bands)
        {
            using AudioDev::TwoLanes;
            // The shared signals' memories before their filters write the newest values.
            Run::Pair rest, lowBeforeComp;
            rest[P] = Run::newest<P> (high0.outputs());
            rest[1 - P] = Run::older<P> (high0.outputs());
            lowBeforeComp[P] = Run::newest<P> (low0.outputs());
            lowBeforeComp[1 - P] = Run::older<P> (low0.outputs());

            const TwoLanes low = low0.template step<P> (x, input);
            const TwoLanes above = high0.template step<P> (x, input);
            const TwoLanes mid = low1.template step<P> (above, rest);
            const TwoLanes high = high1.template step<P> (above, rest);
            const TwoLanes comp = compHigh.template step<P> (low, lowBeforeComp);
            const TwoLanes lowBand = compLow.template step<P> (low, lowBeforeComp);
            Run::push<P> (input, x);
            bands[0] = lowBand + comp;
            bands[1] = mid;
            bands[2] = high;
        }

        bool finite() const
        {
            return low0.finite() && high0.finite() && low1.finite() && high1.finite() && compHigh.finite() && compLow.finite();
        }

        void swapRoles()
        {
            Run::swapRoles (input);
            for (auto* f : { &low0, &high0, &low1, &high1, &compHigh, &compLow })
                f->swapRoles();
        }

        void storeInto (VariableSplitter& s) const
        {
            low0.storeInto (s.lowPass[0], input);
            high0.storeInto (s.highPass[0], input);
            low1.storeInto (s.lowPass[1], high0.outputs());
            high1.storeInto (s.highPass[1], high0.outputs());
            compHigh.storeInto (s.compHighPass, low0.outputs());
            compLow.storeInto (s.compLowPass, low0.outputs());
        }

        Run low0, high0, low1, high1, compHigh, compLow;
        Run::Pair input;
    };

    // The split of process as fourth-order crossovers take it; false, with every memory as it
    // was, when a step went infinite or NaN.
    bool runAsValues (const AudioDev::TwoLanes* in, AudioDev::TwoLanes (*bands)[kBandCount], int n)
    {
        RunState state (*this);
        int i = 0;
        for (; i + 1 < n; i += 2)
        {
            state.template frame<0> (in[i], bands[i]);
            state.template frame<1> (in[i + 1], bands[i + 1]);
        }
        if (i < n)
        {
            state.template frame<0> (in[i], bands[i]);
            state.swapRoles();
        }
        if (! state.finite())
            return false;
        state.storeInto (*this);
        return true;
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
