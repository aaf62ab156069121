/*
 * Runs the effect chain over host buffers: each buffer is copied into double runs of at most
 * kChainBlockFrames, the runs go through the master input, the gate and the four sections in the
 * current sequencer order, then the master output, and the results are written back as float. A
 * change of order is held while the sections fade. During that time the chain runs frame by frame,
 * with the sections forced off and the distortion unpowered. Once every section reads silent, the
 * lines are cleared, the order flips and the stored distortion power returns.
 */
#include "engine/Effect.h"

#include <algorithm>

Effect::Effect()
{
    setMix (100.0);
}

void Effect::initialize (const juce::dsp::ProcessSpec& spec)
{
    const auto rate = spec.sampleRate;
    master.init (rate);
    gate.init (rate);

    distortion.prepareWetLevels ((int) spec.numChannels, rate, 1);
    distortion.sampleRate = rate;
    distortion.initialize (spec);

    delay.init (rate);
    reverb.init (rate);
    filter.init (rate);
}

void Effect::requestSequencerOrder (float value) noexcept
{
    const bool wasPending = orderSwitchPending;
    // A value below 0.5 asks for the gate before the sections. A request for the order already in
    // use leaves no switch waiting.
    requestedPre = value < 0.5f;
    orderSwitchPending = requestedPre != sequencerPre;

    // The waiting switch held the distortion off; cancelled, it gets its stored power back.
    if (wasPending && ! orderSwitchPending)
        distortion.setIsPowered (distortionPower);
}

void Effect::setDistortionPower (bool on)
{
    distortionPower = on;
    // While a switch waits, the power is only stored; it is applied when the switch completes or
    // is cancelled.
    if (! orderSwitchPending)
        distortion.setIsPowered (on);
}

void Effect::setDistortionMode (int mode)
{
    distortion.setMode (mode);
    // The master's dry path carries the same crossovers as the distortion's splitters, so it
    // follows each mode change.
    master.setDryCrossovers();
}

void Effect::processBufferDry (juce::AudioBuffer<float>& buffer)
{
    // The dry path processes nothing; it only records the block length for the transport.
    transport.lastBlockLength = buffer.getNumSamples();
}

void Effect::processBuffer (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    transport.lastBlockLength = n;
    // The block length is recorded even when there is nothing to process.
    if (n <= 0 || buffer.getNumChannels() < 1)
        return;

    auto* left = buffer.getWritePointer (0);
    // Any channel count other than 2 runs as mono: the right run is zeros and is never written
    // back.
    auto* right = buffer.getNumChannels() == 2 ? buffer.getWritePointer (1) : nullptr;

    for (int start = 0; start < n; start += kChainBlockFrames)
    {
        const int count = std::min (kChainBlockFrames, n - start);
        for (int i = 0; i < count; ++i)
            runLeft[(size_t) i] = left[start + i];
        if (right != nullptr)
            for (int i = 0; i < count; ++i)
                runRight[(size_t) i] = right[start + i];
        else
            std::fill (runRight.begin(), runRight.begin() + count, 0.0);

        processRun (runLeft.data(), runRight.data(), count);

        for (int i = 0; i < count; ++i)
            left[start + i] = (float) runLeft[(size_t) i];
        if (right != nullptr)
            for (int i = 0; i < count; ++i)
                right[start + i] = (float) runRight[(size_t) i];
    }
}

void Effect::processRun (double* left, double* right, int n)
{
    // A waiting order switch needs each frame's silence check; once it is done, the rest of the
    // run goes stage by stage.
    int i = 0;
    // The check runs before each frame. A switch that completes at frame i lets frames i+1 onward
    // take the stage-by-stage path.
    for (; i < n && orderSwitchPending; ++i)
        processFrame (left[i], right[i]);
    if (i < n)
        processStages (left + i, right + i, n - i);
}

void Effect::processStages (double* left, double* right, int n)
{
    master.processInput (left, right, n);

    if (sequencerPre)
    {
        gate.process (left, right, n);
        processSections (left, right, n);
    }
    else
    {
        processSections (left, right, n);
        gate.process (left, right, n);
    }

    master.processOutput (left, right, n);
}

void Effect::processSections (double* left, double* right, int n)
{
    distortion.processStereo (left, right, n);
    delay.process (left, right, n);
    reverb.process (left, right, n);
    filter.process (left, right, n);
}

bool Effect::sectionsAreSilent() const noexcept
{
    return delay.isSilent() && reverb.isSilent() && filter.isSilent() && distortion.isFullyDry();
}

void Effect::completeOrderSwitch()
{
    // Echoes and tails still held in the sections are dropped, so none of them sound in the new
    // position.
    delay.clear();
    reverb.clear();
    filter.clear();

    orderSwitchPending = false;
    sequencerPre = requestedPre;

    distortion.setIsPowered (distortionPower);
    distortion.clearMemories();
}

void Effect::processFrame (double& left, double& right)
{
    // While an order switch waits, the sections are held off for this sample only, so their own
    // smoothing fades them out; their stored settings keep landing.
    const bool forcedOff = orderSwitchPending;
    if (forcedOff)
    {
        // The distortion is held off through its power, since its frame path takes no forcedOff
        // flag; this is repeated on every waiting frame.
        distortion.setIsPowered (false);
        // The test comes before this frame is processed, so the switch completes on the first
        // frame after all sections have faded.
        if (sectionsAreSilent())
            completeOrderSwitch();
    }

    master.processInput (left, right);

    if (sequencerPre)
    {
        gate.process (left, right);
        processSections (left, right, forcedOff);
    }
    else
    {
        processSections (left, right, forcedOff);
        gate.process (left, right);
    }

    master.processOutput (left, right);
}

void Effect::processSections (double& left, double& right, bool forcedOff)
{
    // The distortion processes float samples, so each frame goes through float and back.
    float distortedLeft = (float) left, distortedRight = (float) right;
    distortion.processStereo (distortedLeft, distortedRight);
    left = (double) distortedLeft;
    right = (double) distortedRight;
    delay.process (left, right, forcedOff);
    reverb.process (left, right, forcedOff);
    filter.process (left, right, forcedOff);
}

float Effect::getNormalizedMeterValue (int meter, int channel)
{
    return master.getNormalizedMeterValue (meter, channel);
}

bool Effect::getChannelIsClipped (int meter, int channel)
{
    return master.getChannelIsClipped (meter, channel);
}

float Effect::getMaxValue (int meter, int channel)
{
    return master.getMaxValue (meter, channel);
}
