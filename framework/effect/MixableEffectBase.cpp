/*
 * Each channel has a wet level in decibels that ramps smoothly, and that level sends the channel
 * through the derived effect's dry path only, its wet path only, or both blended by gain. setMix
 * and setIsPowered only move the ramp targets. The block, sample, stereo and stereo-block entry
 * points read the ramps, pick a route, call the derived hooks and advance the levels as they go. A
 * pending reset (needsReset with a resetCallback) runs only on the dry route, just before the dry
 * path.
 */
#include "framework/effect/MixableEffectBase.h"

#include <algorithm>
#include <cmath>

namespace quendril
{
// Anything at or below the -100 dB floor is exact silence; above it, -6 dB gives 10^(-0.3), about
// 0.501, and 0 dB gives 1.
float MixableEffectBase::gainFromDb (float db) noexcept
{
    return db <= silenceDb ? 0.0f : std::pow (10.0f, db / 20.0f);
}

// Starts at the floor with gain 0, which matches gainFromDb there; a level that holds costs one
// comparison per sample instead of a pow.
float MixableEffectBase::LevelGain::of (float newDb) noexcept
{
    if (newDb != db)
    {
        db = newDb;
        gain = gainFromDb (newDb);
    }
    return gain;
}

void MixableEffectBase::setMix (double mixPercent)
{
    mix = mixPercent;
    const auto level = isPowered ? mixPercent / 100.0 : 0.0;
    // 50 % gives 20·log10(0.5), about -6.02 dB, so the wet gain ramps to 0.5; 0 % or an unpowered
    // effect targets the -100 dB floor, and smaller gains are raised to it.
    const auto targetDb = level > 0.0 ? std::max ((float) (20.0 * std::log10 (level)), silenceDb) : silenceDb;

    for (auto& level : wetLevelDb)
        level.setTargetValue (targetDb);
}

void MixableEffectBase::setIsPowered (bool on)
{
    isPowered = on;
    // Re-applying the stored mix ramps the wet level to the floor or back to the mix, and keeps
    // the mix for when power returns.
    setMix (mix);
    // Switching off asks for a reset, which runs once the effect is fully dry; switching on
    // cancels one not yet run.
    needsReset = ! on;
}

void MixableEffectBase::prepareWetLevels (int numChannels, double rate, int maximumBlockSize)
{
    // A mono bus still gets two levels, so the stereo paths find an entry for channel 1.
    const auto channels = std::max (numChannels, minimumChannels);
    wetLevelDb.resize ((size_t) channels, WetLevel (0.0f));

    for (auto& level : wetLevelDb)
        level.reset (rate, rampSeconds);
    levelGains.assign ((size_t) channels, LevelGain {});

    // At least one, so zero stays the mark of an effect that process treats as never prepared.
    preparedBlockSize = std::max (maximumBlockSize, 1);
    dryBuffer.setSize (channels, preparedBlockSize, false, false, true);
    dryGains.assign ((size_t) preparedBlockSize, 0.0f);
    wetGains.assign ((size_t) preparedBlockSize, 0.0f);
}

bool MixableEffectBase::isFullyDry() const noexcept
{
    // The master ramp must have arrived at the floor: its value is compared after truncation to
    // int, so -100 counts but -99.5, still fading, does not.
    return (! isPowered || mix == 0.0)
        && ! wetLevelDb.empty()
        && (int) wetLevelDb[0].getCurrentValue() == (int) silenceDb
        && ! keepWetWhenDry;
}

void MixableEffectBase::process (float* const* channels, int numChannels, int numSamples)
{
    if (wetLevelDb.empty() || preparedBlockSize == 0)
        return; // never prepared: leave the host's audio as it is

    // Channels beyond the prepared levels or the 32 piece pointers are left untouched.
    numChannels = std::min (numChannels, (int) wetLevelDb.size());
    float* pieceChannels[32] {};
    numChannels = std::min (numChannels, (int) std::size (pieceChannels));

    if (numSamples <= preparedBlockSize)
    {
        processPiece (channels, numChannels, numSamples);
        return;
    }

    // A host that sends more than it prepared for: process prepared-size pieces, never allocate.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        for (int c = 0; c < numChannels; ++c)
            pieceChannels[c] = channels[c] + start;
        // For 512 prepared and 1200 sent, pieces of 512, 512 and 176 samples run, each with
        // channel pointers offset into the host's arrays.
        processPiece (pieceChannels, numChannels, std::min (preparedBlockSize, numSamples - start));
    }
}

void MixableEffectBase::processPiece (float* const* channels, int numChannels, int numSamples)
{
    // Wraps the caller's pointers without copying, so every hook works in place on the host's
    // audio.
    juce::AudioBuffer<float> buffer (channels, numChannels, numSamples);
    preProcessBuffer (buffer);

    // A due reset runs before the dry path, and the ramps are not advanced.
    if (isFullyDry())
    {
        if (resetCallback && needsReset)
        {
            resetCallback();
            needsReset = false;
        }
        processBufferDry (buffer);
        return;
    }

    auto& master = wetLevelDb[0];
    // Dry copy and blend are skipped only while the master holds at exactly 0 dB, when the wet
    // output is already the whole result.
    const bool skipDry = ! keepDryWhenWet && mix == 100.0 && isPowered
                      && master.getCurrentValue() == 0.0f && ! master.isSmoothing() && ! mixLocked;

    for (int i = 0; i < numSamples; ++i)
    {
        // Per-sample gains while the master ramps; once it stops, the rest of the piece takes its
        // final gain in one fill. Mix-locked keeps dry at 1, so wet is added on top instead of
        // crossfaded.
        if (! master.isSmoothing())
        {
            const auto wet = gainFromDb (master.getCurrentValue());
            std::fill (wetGains.begin() + i, wetGains.begin() + numSamples, wet);
            std::fill (dryGains.begin() + i, dryGains.begin() + numSamples, mixLocked ? 1.0f : 1.0f - wet);
            break;
        }
        const auto wet = gainFromDb (master.getNextValue());
        wetGains[(size_t) i] = wet;
        dryGains[(size_t) i] = mixLocked ? 1.0f : 1.0f - wet;
    }

    // Only the master advanced; copying it keeps the other channels' ramps in step for routeFor
    // and the per-sample paths.
    for (size_t c = 1; c < wetLevelDb.size(); ++c)
        wetLevelDb[c] = master;

    // The input must be saved before processBuffer overwrites the channels in place.
    if (! skipDry)
        for (int c = 0; c < numChannels; ++c)
            dryBuffer.copyFrom (c, 0, channels[c], numSamples);

    processBuffer (buffer);

    if (! skipDry)
    {
        juce::AudioBuffer<float> dryView (dryBuffer.getArrayOfWritePointers(), numChannels, numSamples);
        processBufferDry (dryView);

        for (int c = 0; c < numChannels; ++c)
        {
            auto* out = channels[c];
            // Each output sample becomes wet·wetGain + dry·dryGain, e.g. 0.5 and 0.5 at 50 % mix.
            juce::FloatVectorOperations::multiply (out, wetGains.data(), numSamples);
            juce::FloatVectorOperations::addWithMultiply (out, dryView.getReadPointer (c), dryGains.data(), numSamples);
        }
    }

    postProcessBuffer (buffer);
}

MixableEffectBase::Route MixableEffectBase::routeFor (int channel) const noexcept
{
    // Dry-only and wet-only need a level settled at -100 dB or 0 dB; a level still ramping, or a
    // mix-locked one at 0 dB, blends both paths.
    const auto& level = wetLevelDb[(size_t) channel];
    if (level.getCurrentValue() == silenceDb && ! level.isSmoothing())
        return Route::dryOnly;
    if (! mixLocked && level.getCurrentValue() == 0.0f && ! level.isSmoothing())
        return Route::wetOnly;
    return Route::mixed;
}

void MixableEffectBase::resetIfDue() noexcept
{
    if (resetCallback && needsReset)
    {
        resetCallback();
        needsReset = false;
    }
}

float MixableEffectBase::mixSample (float wet, float dry, int channel) noexcept
{
    // Advances this channel's ramp by one sample; the cached gain skips the pow while the level
    // holds.
    const auto g = levelGains[(size_t) channel].of (wetLevelDb[(size_t) channel].getNextValue());
    const auto dryGain = mixLocked ? 1.0f : 1.0f - g;
    return postProcessSample (wet * g + dry * dryGain, channel);
}

float MixableEffectBase::process (float sample, int channel)
{
    // A channel without a level passes through without any hook.
    if (channel < 0 || channel >= (int) wetLevelDb.size())
        return sample;

    const auto s = preProcessSample (sample, channel);

    switch (routeFor (channel))
    {
        case Route::dryOnly:
            resetIfDue();
            // The other path's output is discarded; it runs only so that path still sees every
            // sample.
            if (keepWetWhenDry)
                processSample (s, channel);
            return processSampleDry (s, channel);

        case Route::wetOnly:
            if (keepDryWhenWet)
                processSampleDry (s, channel);
            return processSample (s, channel);

        case Route::mixed:
        default:
        {
            const auto wet = processSample (s, channel);
            const auto dry = processSampleDry (s, channel);
            return mixSample (wet, dry, channel);
        }
    }
}

void MixableEffectBase::runStereoPath (StereoPath heard, StereoPath kept, bool keepOther, float& left, float& right)
{
    if (keepOther)
    {
        // The kept path runs first, on copies, so the heard path gets the untouched samples.
        float keptLeft = left, keptRight = right;
        (this->*kept) (keptLeft, keptRight);
    }
    (this->*heard) (left, right);
}

void MixableEffectBase::processStereo (float& left, float& right)
{
    // The per-channel calls return the sample unchanged for any channel without a level.
    if (wetLevelDb.size() < 2)
    {
        left = process (left, 0);
        right = process (right, 1);
        return;
    }

    // The reset comes first, as in the first channel's call; the second channel then takes its
    // route from the levels the reset left.
    const auto route = routeFor (0);
    if (route == Route::dryOnly)
        resetIfDue();
    // The reset has already run, so the per-channel calls taken when the routes differ find none
    // due.
    if (routeFor (1) != route)
    {
        left = process (left, 0);
        right = process (right, 1);
        return;
    }

    float l = preProcessSample (left, 0);
    float r = preProcessSample (right, 1);

    switch (route)
    {
        case Route::dryOnly:
            runStereoPath (&MixableEffectBase::processSampleDryStereo, &MixableEffectBase::processSampleStereo, keepWetWhenDry, l, r);
            break;

        case Route::wetOnly:
            runStereoPath (&MixableEffectBase::processSampleStereo, &MixableEffectBase::processSampleDryStereo, keepDryWhenWet, l, r);
            break;

        case Route::mixed:
        default:
        {
            float dryL = l, dryR = r;
            processSampleStereo (l, r);
            processSampleDryStereo (dryL, dryR);
            // Left before right advances each channel's ramp once per frame, as the per-channel
            // calls do.
            l = mixSample (l, dryL, 0);
            r = mixSample (r, dryR, 1);
            break;
        }
    }
    left = l;
    right = r;
}
void MixableEffectBase::processStereo (double* left, double* right, int numFrames)
{
    // 64-frame chunks on the stack: 150 frames run as 64, 64 and 22.
    float l[stereoBlockFrames], r[stereoBlockFrames];
    for (int start = 0; start < numFrames; start += stereoBlockFrames)
    {
        const int n = std::min (stereoBlockFrames, numFrames - start);
        for (int i = 0; i < n; ++i)
        {
            l[i] = (float) left[start + i];
            r[i] = (float) right[start + i];
        }
        processStereoBlock (l, r, n);
        for (int i = 0; i < n; ++i)
        {
            left[start + i] = (double) l[i];
            right[start + i] = (double) r[i];
        }
    }
}

void MixableEffectBase::runBlockPath (BlockPath heard, BlockPath kept, bool keepOther, float* left, float* right, int numFrames)
{
    // numFrames must not exceed stereoBlockFrames: the kept copies live in 64-frame stack arrays.
    if (keepOther)
    {
        float keptLeft[stereoBlockFrames], keptRight[stereoBlockFrames];
        std::copy (left, left + numFrames, keptLeft);
        std::copy (right, right + numFrames, keptRight);
        (this->*kept) (keptLeft, keptRight, numFrames);
    }
    (this->*heard) (left, right, numFrames);
}

void MixableEffectBase::processStereoBlock (float* left, float* right, int numFrames)
{
    // A level that moves can change the route within the block, and a due reset must come
    // first: both take the frame-by-frame path.
    const bool steady = wetLevelDb.size() >= 2 && ! wetLevelDb[0].isSmoothing() && ! wetLevelDb[1].isSmoothing()
                     && ! (resetCallback && needsReset) && routeFor (0) == routeFor (1);
    // Otherwise neither ramp moves, no reset is due and both channels share a route, so one route
    // choice holds for every frame.
    if (! steady)
    {
        for (int i = 0; i < numFrames; ++i)
            processStereo (left[i], right[i]);
        return;
    }

    for (int i = 0; i < numFrames; ++i)
    {
        left[i] = preProcessSample (left[i], 0);
        right[i] = preProcessSample (right[i], 1);
    }

    switch (routeFor (0))
    {
        case Route::dryOnly:
            runBlockPath (&MixableEffectBase::processBlockDryStereo, &MixableEffectBase::processBlockStereo, keepWetWhenDry,
                          left, right, numFrames);
            break;

        case Route::wetOnly:
            runBlockPath (&MixableEffectBase::processBlockStereo, &MixableEffectBase::processBlockDryStereo, keepDryWhenWet,
                          left, right, numFrames);
            break;

        case Route::mixed:
        default:
        {
            float dryLeft[stereoBlockFrames], dryRight[stereoBlockFrames];
            std::copy (left, left + numFrames, dryLeft);
            std::copy (right, right + numFrames, dryRight);
            processBlockStereo (left, right, numFrames);
            processBlockDryStereo (dryLeft, dryRight, numFrames);
            for (int i = 0; i < numFrames; ++i)
            {
                // The levels are steady, so mixSample gives the same gain each frame, though the
                // ramps are still read frame by frame.
                left[i] = mixSample (left[i], dryLeft[i], 0);
                right[i] = mixSample (right[i], dryRight[i], 1);
            }
            break;
        }
    }
}
} // namespace quendril
