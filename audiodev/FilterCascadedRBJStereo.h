#pragma once
// Four biquad stages in series whose effective slope is crossfaded.

#include "audiodev/FilterRBJ.h"
#include "audiodev/SmootherGeneric.h"

#include <array>

namespace AudioDev::FilterIIR
{
// slope k takes the output after k + 1 stages. All four stages run every sample
// and the stage counts are crossfaded, so a slope change never clicks.
struct FilterCascadedRBJStereo
{
    static constexpr int kStageCount = 4;
    static constexpr double kSlopeFadeMs = 20.0;

    using Weight = Smoothing::SmootherGeneric<double>;

    std::array<FilterRBJStereo, kStageCount> stages;
    int slope = 0; // owners write it directly; outside 0..3 the output fades to silence
    std::array<Weight, kStageCount> stageWeights { Weight (kSlopeFadeMs, 0.0), Weight (kSlopeFadeMs, 0.0),
                                                   Weight (kSlopeFadeMs, 0.0), Weight (kSlopeFadeMs, 0.0) };

    FilterCascadedRBJStereo()
    {
        forEachStage ([] (FilterRBJStereo& stage, const FilterRBJStereo* designed) {
            stage.frequency = BiquadRBJ::limitBelowNyquist (stage.frequency, stage.sampleRate);
            stage.recompute (designed);
        });
    }

    void init (double sampleRate)
    {
        for (auto& stage : stages)
            stage.init (sampleRate);
        for (auto& weight : stageWeights)
            weight.init (sampleRate);
    }

    // 0 makes a low-pass, anything else a high-pass.
    void setFilterType (int t)
    {
        const int stageType = t == 0 ? BiquadRBJ::lowPass : BiquadRBJ::highPass;
        forEachStage ([stageType] (FilterRBJStereo& stage, const FilterRBJStereo* designed) {
            stage.setType (stageType, designed);
        });
    }

    void setFrequency (double hz)
    {
        forEachStage ([hz] (FilterRBJStereo& stage, const FilterRBJStereo* designed) {
            stage.setFrequency (hz, designed);
        });
    }

    void setQ (double q)
    {
        forEachStage ([q] (FilterRBJStereo& stage, const FilterRBJStereo* designed) { stage.setQ (q, designed); });
    }

    void process (double& left, double& right)
    {
        double outLeft = 0.0, outRight = 0.0;
        for (int k = 0; k < kStageCount; ++k)
        {
            stages[(size_t) k].process (left, right);
            // A weight fading out passes through the subnormal range, which is slow to multiply.
            const double w = flushSubnormal (stageWeights[(size_t) k].process (k == slope ? 1.0 : 0.0));
            outLeft += w * left;
            outRight += w * right;
        }
        left = flushSubnormal (outLeft);
        right = flushSubnormal (outRight);
    }

private:
    // Stages usually hold the same settings, so they share the first stage's design.
    template <typename Change>
    void forEachStage (Change change)
    {
        change (stages[0], nullptr);
        for (size_t k = 1; k < stages.size(); ++k)
            change (stages[k], &stages[0]);
    }
};
} // namespace AudioDev::FilterIIR
