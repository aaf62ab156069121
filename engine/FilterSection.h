#pragma once

#include "audiodev/BiquadSection.h"
#include "audiodev/FilterCascadedRBJStereo.h"
#include "audiodev/SmootherGeneric.h"
#include "audiodev/StereoBiquadSeries.h"
#include "engine/ChainBlock.h"
#include "engine/SectionSilence.h"

#include <algorithm>
#include <array>

/** The filter section of the chain: a lo-cut followed by a hi-cut, each with its own cut-off,
    resonance and a slope of 12 or 24 dB/octave, crossfaded on and off over 20 ms. */
class FilterSection
{
public:
    FilterSection();

    void init (double sampleRate);
    void setPower (bool on) noexcept { powered = on; }
    bool getPower() const noexcept { return powered; }

    // Each setter takes its parameter's plain value.
    void setLoCutFreq (float hz) noexcept;
    void setLoCutRes (float percent) noexcept;
    void setLoCutSlope (float choice) noexcept;
    void setHiCutFreq (float hz) noexcept;
    void setHiCutRes (float percent) noexcept;
    void setHiCutSlope (float choice) noexcept;

    /** Processes one stereo sample in place; forcedOff holds the section off for this sample
        (the order switch) without touching the stored setting. */
    void process (double& left, double& right, bool forcedOff) noexcept
    {
        const double on = onLevel.process (powered && ! forcedOff ? 1.0 : 0.0);

        // Both filters run whatever the power, so their state is current when the section fades in.
        double filteredL = left, filteredR = right;
        runCascade (loCut, filteredL, filteredR);
        runCascade (hiCut, filteredL, filteredR);

        if (on == 0.0)
            return; // fully off: exactly the input
        left = (1.0 - on) * left + on * filteredL;
        right = (1.0 - on) * right + on * filteredR;
    }

    /** Processes a run of n stereo samples in place, n at most kChainBlockFrames; the same as n
        calls of the one-sample form with forcedOff false. */
    void process (double* left, double* right, int n) noexcept
    {
        const double target = powered ? 1.0 : 0.0;
        if (! (onLevel.isSettledOn (target) && weightsHold (loCut) && weightsHold (hiCut)))
        {
            for (int i = 0; i < n; ++i)
                process (left[i], right[i], false);
            return;
        }

        // Both filters run whatever the power, so their state is current when the section fades in.
        std::copy (left, left + n, filteredLeft.begin());
        std::copy (right, right + n, filteredRight.begin());
        runCascades (n);

        if (target == 0.0)
            return; // settled off: exactly the input
        for (int i = 0; i < n; ++i)
        {
            left[i] = (1.0 - target) * left[i] + target * filteredLeft[(size_t) i];
            right[i] = (1.0 - target) * right[i] + target * filteredRight[(size_t) i];
        }
    }

    /** True once the section's on level has faded below the order-switch threshold. */
    bool isSilent() const noexcept { return isBelowSwitchThreshold (onLevel.current); }

    /** Clears the memories of every filter stage; settings and slope fades stay. */
    void clear() noexcept;

private:
    using Cascade = AudioDev::FilterIIR::FilterCascadedRBJStereo;

    // The slope here is only ever 0 or 1, so a cascade's third and fourth stages keep a weight
    // of exactly 0 for good and cannot reach the output: only the first two run. Otherwise the
    // same sum as the cascade's own process.
    static constexpr int kStagesInUse = 2;

    static void runCascade (Cascade& cascade, double& left, double& right) noexcept
    {
        using AudioDev::FilterIIR::flushSubnormal;
        double outLeft = 0.0, outRight = 0.0;
        for (int k = 0; k < kStagesInUse; ++k)
        {
            cascade.stages[(size_t) k].process (left, right);
            const double w = flushSubnormal (cascade.stageWeights[(size_t) k].process (k == cascade.slope ? 1.0 : 0.0));
            outLeft += w * left;
            outRight += w * right;
        }
        left = flushSubnormal (outLeft);
        right = flushSubnormal (outRight);
    }

    static double weightTarget (const Cascade& cascade, int stage) noexcept { return stage == cascade.slope ? 1.0 : 0.0; }

    // A slope the run form's routing covers, with its weights settled on it.
    static bool weightsHold (const Cascade& cascade) noexcept
    {
        if (! (cascade.slope >= 0 && cascade.slope < kStagesInUse))
            return false;
        for (int k = 0; k < kStagesInUse; ++k)
            if (! cascade.stageWeights[(size_t) k].isSettledOn (weightTarget (cascade, k)))
                return false;
        return true;
    }

    /** Both cascades over the run in filteredLeft and filteredRight, in place, their weights settled,
        all four stages in one loop. A settled weight is exactly 0 or 1, so each cascade's weighted sum
        is the chosen stage's output plus 0 (already flushed, as a stage's output always is); the
        stage that is not chosen still runs, on what it would take in the sum. */
    void runCascades (int n) noexcept
    {
        static_assert (kStagesInUse == 2, "the routing covers two stages per cascade");
        AudioDev::FilterIIR::StereoBiquadRouting<4> routing {};
        routing.from = { 0, 1, loCut.slope == 0 ? 1 : 2, 3 };
        routing.plusZero = { false, false, true, false };
        routing.outputFrom = hiCut.slope == 0 ? 3 : 4;
        routing.outputPlusZero = true;
        AudioDev::FilterIIR::runStereoBiquadSeries<4> ({ &loCut.stages[0], &loCut.stages[1], &hiCut.stages[0], &hiCut.stages[1] },
                                                       filteredLeft.data(), filteredRight.data(), n, routing);
    }

    static constexpr double kOnOffFadeMs = 20.0;
    static constexpr double kConstructionHz = 1000.0;

    bool powered = true;
    Cascade loCut;
    Cascade hiCut;
    AudioDev::Smoothing::SmootherGeneric<double> onLevel { kOnOffFadeMs, 0.0 };

    // The cut-offs as last asked for: a rate that held them below its Nyquist frequency must
    // not keep them there once a higher rate comes back.
    double loCutHz = kConstructionHz;
    double hiCutHz = kConstructionHz;

    // A run's filtered signal.
    std::array<double, kChainBlockFrames> filteredLeft {}, filteredRight {};
};
