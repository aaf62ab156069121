#pragma once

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
    double stepPhase = 0.0;           // loop phase of the block's first sample, 0 to below 1
    double stepPhaseIncrement = 0.0;  // phase advance per sample
    double loopLengthBars = 1.0;
    double samplePhase = 0.0;         // phase of the latest sample the gate processed
    double loopDivisor = 1.0;         // the loop used for the phase is loopLengthBars / loopDivisor
    bool loopSynced = true;
    float freeLoopMs = 2000.0f;       // free-running length of sixteen steps
    int lastBlockLength = 0;
    bool wasPlaying = false;
    double lastPosition = 0.0;

    /** Derives the block's start phase and increment again from the stored transport. */
    void derivePhaseAtPreparation (double rate) noexcept;
};
