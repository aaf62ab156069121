#include "engine/SequencerTransport.h"

#include <cmath>

// A bar is always four quarter notes, whatever the host's time signature.
static constexpr double barsPerQuarter = 0.25;

void SequencerTransport::applyFreeLoopLength() noexcept
{
    loopLengthBars = freeLoopMs / (60000.0 / transportBpm) * barsPerQuarter;
}

void SequencerTransport::deriveSyncedPhase() noexcept
{
    const auto loopBars = loopLengthBars / loopDivisor;
    if (! (loopBars > 0.0 && transportBpm > 0.0 && seqSampleRate > 0.0)
        || ! std::isfinite (loopBars) || ! std::isfinite (transportPosition))
        return;

    // A pre-roll position before the timeline's start keeps its negative phase: the gate plays
    // step 0 there, with the trim open, instead of the end of the pattern.
    stepPhase = std::fmod (transportPosition * barsPerQuarter, loopBars) / loopBars;

    const auto samplesPerBeat = seqSampleRate * 60.0 / transportBpm;
    if (samplesPerBeat > 0.0)
        stepPhaseIncrement = (1.0 / samplesPerBeat) * barsPerQuarter / loopBars;
}

void SequencerTransport::continueFreeLoop() noexcept
{
    stepPhase = samplePhase + stepPhaseIncrement;
    if (stepPhase >= 1.0)
        stepPhase -= 1.0;
}

void SequencerTransport::derivePhaseAtPreparation (double rate) noexcept
{
    seqSampleRate = rate;
    deriveSyncedPhase();

    if (! loopSynced)
        stepPhase = samplePhase; // the next block start continues the free loop from here
}
