#pragma once

#include "audiodev/VariableSplitter.h"

#include <algorithm>
#include <cmath>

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
        stuckLimit = (int) std::ceil (kStuckSeconds * sampleRate);
        stuckSamples = 0;
    }

    void setCrossovers()
    {
        splitter.setCrossover (0, kLowCrossoverHz);
        splitter.setCrossover (1, kHighCrossoverHz);
    }

    /** At a gain of 0 the path answers exactly 0 and changes nothing. */
    bool isAtRest() const noexcept { return atRest; }

    /** Passes (left, right) × gain through the split and sum, in place. */
    void process (double& left, double& right, double gain) noexcept
    {
        // A gain of exactly 0 feeds the filters silence (anything not finite they drop to 0
        // as well); once their memories have decayed to exactly 0 they can only answer 0.
        if (gain == 0.0 && (atRest || (atRest = comesToRest())))
        {
            left = right = 0.0;
            return;
        }
        atRest = false;
        if (gain != 0.0)
            stuckSamples = 0;

        double bandsLeft[Splitter::kBandCount], bandsRight[Splitter::kBandCount];
        splitter.process (left * gain, right * gain, bandsLeft, bandsRight);
        left = bandsLeft[0] + bandsLeft[1] + bandsLeft[2];
        right = bandsRight[0] + bandsRight[1] + bandsRight[2];
    }

private:
    using Splitter = VariableSplitter<2>;

    // With flush-to-zero arithmetic (as the processor runs) the products of a decaying memory
    // vanish before the memory does, and the filters can circle for good just above the smallest
    // normal number instead of reaching 0. Memories that stay below this level for longer than
    // any decay through it takes are such a circle: cleared, they change the sum by less than
    // 1e-299, which no float sample can hold.
    static constexpr double kStuckBelow = 1.0e-300;
    static constexpr double kStuckSeconds = 0.25;

    static double largestMemory (const Splitter::Crossover& filter) noexcept
    {
        double largest = 0.0;
        for (int i = 0; i < filter.activeSections; ++i)
        {
            const auto& s = filter.sections[(size_t) i];
            for (int lane = 0; lane < 2; ++lane)
                largest = std::max ({ largest, std::abs (s.x1[lane]), std::abs (s.x2[lane]), std::abs (s.y1[lane]), std::abs (s.y2[lane]) });
        }
        return largest;
    }

    double largestMemory() const noexcept
    {
        double largest = std::max (largestMemory (splitter.compHighPass), largestMemory (splitter.compLowPass));
        for (const auto& f : splitter.highPass)
            largest = std::max (largest, largestMemory (f));
        for (const auto& f : splitter.lowPass)
            largest = std::max (largest, largestMemory (f));
        return largest;
    }

    /** Whether, at a gain of 0, the filters can only answer 0 from this sample on. */
    bool comesToRest() noexcept
    {
        const double largest = largestMemory();
        if (largest == 0.0)
            return true;
        if (! (largest < kStuckBelow))
        {
            stuckSamples = 0;
            return false;
        }
        if (++stuckSamples < stuckLimit)
            return false;
        splitter.reset();
        return true;
    }

    Splitter splitter;
    bool atRest = true;   // every filter memory is exactly 0
    int stuckLimit = 1;   // samples of memories below kStuckBelow that make a circle
    int stuckSamples = 0; // samples at gain 0 with every memory below kStuckBelow
};
