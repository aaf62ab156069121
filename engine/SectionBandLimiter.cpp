/*
 * Sets up two filter cascades at slope 0 with Q 0.5: a high-pass at the low edge and a low-pass at
 * the high edge. Each stored edge is applied again after a rate change. Setters drop non-finite
 * values, and clearing empties the memory of every stage.
 */
#include "engine/SectionBandLimiter.h"

#include <cmath>

namespace
{
constexpr int kHighPassType = 1;
constexpr int kLowPassType = 0;
constexpr double kStageQ = 0.5;
} // namespace

SectionBandLimiter::SectionBandLimiter()
{
    for (auto* cascade : { &highPass, &lowPass })
    {
        cascade->slope = 0;
        cascade->setQ (kStageQ);
    }
    highPass.setFilterType (kHighPassType);
    lowPass.setFilterType (kLowPassType);
    highPass.setFrequency (lowEdgeHz);
    lowPass.setFrequency (highEdgeHz);
}

void SectionBandLimiter::init (double sampleRate)
{
    highPass.init (sampleRate);
    lowPass.init (sampleRate);
    highPass.setFrequency (lowEdgeHz);
    lowPass.setFrequency (highEdgeHz);
}

void SectionBandLimiter::setLowEdgeHz (float hz) noexcept
{
    // A NaN or infinite edge leaves both the stored edge and the filter as they were.
    if (! std::isfinite (hz))
        return;
    lowEdgeHz = hz;
    highPass.setFrequency (lowEdgeHz);
}

void SectionBandLimiter::setHighEdgeHz (float hz) noexcept
{
    if (! std::isfinite (hz))
        return;
    highEdgeHz = hz;
    lowPass.setFrequency (highEdgeHz);
}

void SectionBandLimiter::clear() noexcept
{
    // Every stage is cleared, not only the first one that reaches the output.
    for (auto* cascade : { &highPass, &lowPass })
        for (auto& stage : cascade->stages)
            stage.clearMemories();
}
