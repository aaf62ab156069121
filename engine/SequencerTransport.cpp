#include "engine/SequencerTransport.h"

#include <cmath>

void SequencerTransport::derivePhaseAtPreparation (double rate) noexcept
{
    seqSampleRate = rate;
    const auto loopBars = loopLengthBars / loopDivisor;

    if (rate > 0.0 && timeSigNumerator > 0.0 && loopBars > 0.0 && transportBpm > 0.0
        && std::isfinite (loopBars) && std::isfinite (transportPosition))
    {
        const auto bars = timeSigDenominator / timeSigNumerator * transportPosition * 0.25;
        stepPhase = std::fmod (bars, loopBars) / loopBars;
        if (stepPhase < 0.0)
            stepPhase += 1.0; // a pre-roll position before the timeline's start
        const auto samplesPerBeat = 60.0 * rate / transportBpm;
        if (samplesPerBeat > 0.0)
            stepPhaseIncrement = (1.0 / samplesPerBeat) * 0.25 / loopBars;
    }

    if (! loopSynced)
        stepPhase = samplePhase;
}
