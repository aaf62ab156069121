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

bool SequencerTransport::followHost (const HostPosition* host, double sampleRate) noexcept
{
    if (host == nullptr)
    {
        // LV2 hosts send a position only when the transport changes: the last one holds, playing
        // or stopped. Before any position that is the construction state, playing from 0.
        runOn (transportBpm, sampleRate);
    }
    else
    {
        // Only a finite tempo above zero reaches the gate and the delay lines.
        auto bpm = transportBpm;
        const auto hostBpm = (double) (float) host->bpm.value_or (120.0);
        if (std::isfinite (hostBpm) && hostBpm > 0.0)
            bpm = hostBpm;

        // A host that plays without moving its position (one that gives sample 0 in every block)
        // would otherwise start the loop again at every block.
        const bool moved = ! (hadHostPosition && host->sameSpotAs (lastHostPosition));
        const bool takesPosition = host->playing ? (moved || ! wasPlaying) : wasPlaying;
        const auto quarters = host->quartersAt (bpm, sampleRate);

        if (takesPosition && quarters && std::isfinite (*quarters))
            anchorAt (*quarters);
        else
            runOn (bpm, sampleRate);

        lastHostPosition = *host;
        hadHostPosition = true;
        wasPlaying = host->playing;
        transportPlaying = host->playing;
        transportBpm = bpm;
        timeSigNumerator = 4.0;
        timeSigDenominator = 4.0;
    }

    lastPosition = transportPosition = (double) (float) runningPosition;
    return host != nullptr;
}

void SequencerTransport::anchorAt (double quarters) noexcept
{
    runningPosition = runAnchor = quarters;
    runSamples = 0;
}

void SequencerTransport::runOn (double bpm, double sampleRate) noexcept
{
    if (! (sampleRate > 0.0 && bpm > 0.0))
        return;

    if (bpm != runBpm || sampleRate != runSampleRate)
    {
        runAnchor = runningPosition;
        runSamples = 0;
        runBpm = bpm;
        runSampleRate = sampleRate;
    }

    runSamples += lastBlockLength;
    const auto pos = runAnchor + (double) runSamples * (1.0 / (sampleRate * 60.0 / bpm));
    if (std::isfinite (pos))
        runningPosition = pos;
}
