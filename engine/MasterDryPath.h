#pragma once

#include "AudioDev/VariableSplitter.h"

/** The master's dry signal: split into three bands at the distortion's crossovers and summed
    again, so dry and processed signal carry the same phase shift. The sum is an all-pass. */
class MasterDryPath
{
public:
    static constexpr double kLowCrossoverHz = 320.0;
    static constexpr double kHighCrossoverHz = 5000.0;

    void init (double sampleRate)
    {
        splitter.init (sampleRate);
        setCrossovers();
        atRest = true;
    }

    void setCrossovers()
    {
        splitter.setCrossover (0, kLowCrossoverHz);
        splitter.setCrossover (1, kHighCrossoverHz);
    }

    /** Passes (left, right) × gain through the split and sum, in place. */
    void process (double& left, double& right, double gain) noexcept
    {
        // A gain of exactly 0 feeds the filters silence (anything not finite they drop to 0
        // as well); once their memories have decayed to exactly 0 they can only answer 0.
        if (gain == 0.0 && (atRest || (atRest = memoriesAreZero())))
        {
            left = right = 0.0;
            return;
        }
        atRest = false;

        double bandsLeft[Splitter::kBandCount], bandsRight[Splitter::kBandCount];
        splitter.process (left * gain, right * gain, bandsLeft, bandsRight);
        left = bandsLeft[0] + bandsLeft[1] + bandsLeft[2];
        right = bandsRight[0] + bandsRight[1] + bandsRight[2];
    }

private:
    using Splitter = VariableSplitter<2>;

    static bool isAtRest (const Splitter::Crossover& filter) noexcept { return filter.memoriesAreZero(); }

    bool memoriesAreZero() const noexcept
    {
        for (const auto& f : splitter.highPass)
            if (! isAtRest (f))
                return false;
        for (const auto& f : splitter.lowPass)
            if (! isAtRest (f))
                return false;
        return isAtRest (splitter.compHighPass) && isAtRest (splitter.compLowPass);
    }

    Splitter splitter;
    bool atRest = true; // every filter memory is exactly 0
};
