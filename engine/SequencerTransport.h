#pragma once

#include "engine/HostPosition.h"

#include <cstdint>

/** The host transport as the block processing hands it to the step gate before every block, and the
    loop position the gate keeps from sample to sample. Written only on the audio thread (and by
    preparation while no block runs). */
struct SequencerTransport
{
    double seqSampleRate = 44100.0;
    double transportPosition = 0.0;   // quarter notes at the block's first sample
    double timeSigNumerator = 4.0;    // a bar is always four quarters
    double timeSigDenominator = 4.0;
    double transportBpm = 120.0;
    bool transportPlaying = true;
    double stepPhase = 0.0;           // loop phase of the block's first sample, below 1; negative before the song start
    double stepPhaseIncrement = 0.0;  // phase advance per sample
    double loopLengthBars = 1.0;
    double samplePhase = 0.0;         // phase of the latest sample the gate processed
    double loopDivisor = 1.0;         // the loop used for the phase is loopLengthBars / loopDivisor
    bool loopSynced = true;
    float freeLoopMs = 2000.0f;       // free-running length of sixteen steps
    int lastBlockLength = 0;
    bool wasPlaying = false;
    double lastPosition = 0.0;
    double runningPosition = 0.0;     // lastPosition before its rounding to float precision

    // The position runs on from an anchor by a whole count of samples at one tempo, so that
    // hours of run-on add no rounding of their own.
    double runAnchor = 0.0;
    std::int64_t runSamples = 0;
    double runBpm = 0.0;
    double runSampleRate = 0.0;
    HostPosition lastHostPosition;
    bool hadHostPosition = false;

    /** Takes one block's transport from the host, or, with `host` null (no play head, or no
        position in this block), keeps the last one: its tempo and playing state hold and the
        position runs on from where the last block ended. A playing host whose position has not
        moved since the last block runs on the same way, and so does a stopped one from its second
        stopped block on. True when the host gave a position. */
    bool followHost (const HostPosition* host, double sampleRate) noexcept;

    /** Free mode: the loop is a time, so its length in bars follows the current tempo. */
    void applyFreeLoopLength() noexcept;

    /** The block's start phase and increment from the stored position, tempo and sample rate,
        counted from the timeline's start; kept as they are when any of them is not positive. */
    void deriveSyncedPhase() noexcept;

    /** Free mode: the loop goes on from the gate's last sample, one increment per sample. */
    void continueFreeLoop() noexcept;

    /** Derives the block's start phase and increment again for a new sample rate. */
    void derivePhaseAtPreparation (double rate) noexcept;

private:
    void anchorAt (double quarters) noexcept;
    void runOn (double bpm, double sampleRate) noexcept;
};
