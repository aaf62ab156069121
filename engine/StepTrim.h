#pragma once
// The trim: each step (or each of its one to four sub-steps) sounds only for the first part of
// its length and the gate is closed for the rest.

#include "engine/StepTiming.h"

#include <array>

class StepTrim
{
public:
    static constexpr int kMaxSubSteps = 4;

    /** Whether the trim closes the gate at `phase`, which lies in the cell `cell` (warped units).
        The sub-step edges are cut in warped units and mapped back to loop phase, so a skewed step
        keeps its skew inside. They are kept until the cell, skew or sub-step count (1 to
        kMaxSubSteps) changes. */
    bool closes (double phase, StepTiming::Span cell, const StepTiming::Skew& skew, int subSteps,
                 float amount) noexcept
    {
        if (! (amount < 1.0f))
            return false;

        if (! (cell == laidOutCell) || skew.getAmount() != laidOutSkew || subSteps != laidOutSubSteps)
            layOut (cell, skew, subSteps);

        if (subSteps == 1)
            return phase > edges[0] + amount * (edges[1] - edges[0]);

        // The first sub-step that has not ended yet decides.
        for (int j = 0; j < subSteps; ++j)
            if (! (edges[(size_t) j + 1] < phase))
                return phase > edges[(size_t) j] + amount * (edges[(size_t) j + 1] - edges[(size_t) j]);
        return false;
    }

private:
    void layOut (StepTiming::Span cell, const StepTiming::Skew& skew, int subSteps) noexcept
    {
        laidOutCell = cell;
        laidOutSkew = skew.getAmount();
        laidOutSubSteps = subSteps;

        if (subSteps == 1)
        {
            edges[0] = skew.unwarp (cell.start);
            edges[1] = skew.unwarp (cell.end);
            return;
        }

        const auto start = (float) cell.start;
        const auto width = (float) (cell.end - cell.start) / (float) subSteps;
        for (int j = 0; j <= subSteps; ++j)
            edges[(size_t) j] = skew.unwarp ((double) (start + (float) j * width));
    }

    std::array<double, kMaxSubSteps + 1> edges {};
    StepTiming::Span laidOutCell { -1.0, -1.0 };
    double laidOutSkew = 0.0;
    int laidOutSubSteps = 0;
};
