#pragma once

#include "audiodev/FilterCascadedRBJStereo.h"
#include "audiodev/StereoBiquadSeries.h"

/** The band limits of a wet signal: a high-pass at the low edge, then a low-pass at the high edge,
    each a single biquad stage of a slope-crossfaded cascade. */
class SectionBandLimiter
{
public:
    SectionBandLimiter();

    /** Clears the memories at the new rate; the edges as last asked for come back, held below the
        new Nyquist frequency. */
    void init (double sampleRate);

    void setLowEdgeHz (float hz) noexcept;
    void setHighEdgeHz (float hz) noexcept;

    void process (double& left, double& right) noexcept
    {
        runFirstStage (highPass, left, right);
        runFirstStage (lowPass, left, right);
    }

    /** A run of n samples in place; the same as n calls of the one-sample form. */
    void process (double* left, double* right, int n) noexcept
    {
        if (! (highPass.stageWeights[0].isSettledOn (1.0) && lowPass.stageWeights[0].isSettledOn (1.0)))
        {
            for (int i = 0; i < n; ++i)
                process (left[i], right[i]);
            return;
        }

        // Settled weights are exactly 1 and a stage's results come out flushed already, so the
        // weighting changes nothing but the sign of a zero, which adding 0 makes positive too.
        AudioDev::FilterIIR::runStereoBiquadSeries<2> ({ &highPass.stages[0], &lowPass.stages[0] }, left, right, n);
        for (int i = 0; i < n; ++i)
        {
            left[i] += 0.0;
            right[i] += 0.0;
        }
    }

    void clear() noexcept;

private:
    using Cascade = AudioDev::FilterIIR::FilterCascadedRBJStereo;

    /** The cascade at slope 0: the later stages' weights stay exactly 0, so only the first stage
        and its weight can reach the output. */
    static void runFirstStage (Cascade& cascade, double& left, double& right) noexcept
    {
        using AudioDev::FilterIIR::flushSubnormal;
        cascade.stages[0].process (left, right);
        const double weight = flushSubnormal (cascade.stageWeights[0].process (1.0));
        left = flushSubnormal (weight * left);
        right = flushSubnormal (weight * right);
    }

    static constexpr double kLowestHz = 20.0;
    static constexpr double kHighestHz = 20000.0;

    Cascade highPass;
    Cascade lowPass;
    double lowEdgeHz = kLowestHz;
    double highEdgeHz = kHighestHz;
};
