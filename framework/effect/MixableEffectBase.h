#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <functional>
#include <vector>

namespace quendril
{
/** Base of an effect that can be switched on and off and mixed with its unprocessed input.

    The wet level is smoothed linearly in decibels (floor -100 dB). Once an effect has faded out
    completely only its dry path runs; once it is fully wet (and not mix-locked) only its wet path.
    Derived effects say how they process a block (`processBuffer`) or a sample (`processSample`).

    The owner calls `prepareWetLevels` and sets `sampleRate` before `initialize`; nothing on the
    processing paths allocates afterwards for blocks up to the prepared size. */
class MixableEffectBase
{
public:
    /** Per-channel lists are sized for at least this many channels, whatever the bus: the signal
        chain always runs a stereo frame, even on a mono bus. */
    static constexpr int minimumChannels = 2;
    static constexpr float silenceDb = -100.0f;

    virtual ~MixableEffectBase() = default;

    virtual void setIsPowered (bool on);
    void setMix (double mixPercent);

    /** Sizes the wet levels (new entries start at 0 dB), resets every ramp for `rate` and snaps each
        level to its target, and reserves the block buffers so processing never allocates. */
    void prepareWetLevels (int numChannels, double rate, int maximumBlockSize);

    virtual void initialize (const juce::dsp::ProcessSpec& spec) = 0;

    /** Processes one block in place. Blocks longer than the prepared size run in prepared-size pieces. */
    void process (float* const* channels, int numChannels, int numSamples);

    /** Processes one sample of one channel. */
    float process (float sample, int channel);

    /** Processes one sample of channels 0 and 1, with the same result as two calls of
        `process (sample, channel)`. Effects whose channels are independent can work on both at
        once (`processSampleStereo`), which keeps the processor busy while one channel waits. */
    void processStereo (float& left, float& right);

    /** `numFrames` calls of `processStereo`, each sample passed as a float and returned as a
        double. While neither wet level moves, each path runs over many frames at once
        (`processBlockStereo`), with the same result. */
    void processStereo (double* left, double* right, int numFrames);

    bool getIsPowered() const noexcept { return isPowered; }
    double getMix() const noexcept { return mix; }
    bool isFullyDry() const noexcept;

    double rampSeconds = 0.035;
    double sampleRate = 48000.0;
    bool mixLocked = false;
    bool keepDryWhenWet = false;
    bool keepWetWhenDry = false;
    bool needsReset = false;
    std::function<void()> resetCallback;

protected:
    virtual void processBuffer (juce::AudioBuffer<float>& buffer) = 0;
    virtual void processBufferDry (juce::AudioBuffer<float>&) {}
    virtual void preProcessBuffer (juce::AudioBuffer<float>&) {}
    virtual void postProcessBuffer (juce::AudioBuffer<float>&) {}
    virtual float processSample (float sample, int) { return sample; }
    virtual float processSampleDry (float sample, int) { return sample; }
    virtual float preProcessSample (float sample, int) { return sample; }
    virtual float postProcessSample (float sample, int) { return sample; }
    /** Channels 0 and 1 in one call; by default one channel after the other. */
    virtual void processSampleStereo (float& left, float& right)
    {
        left = processSample (left, 0);
        right = processSample (right, 1);
    }
    virtual void processSampleDryStereo (float& left, float& right)
    {
        left = processSampleDry (left, 0);
        right = processSampleDry (right, 1);
    }
    /** Channels 0 and 1 over `numFrames` frames, in place; by default frame by frame. */
    virtual void processBlockStereo (float* left, float* right, int numFrames)
    {
        for (int i = 0; i < numFrames; ++i)
            processSampleStereo (left[i], right[i]);
    }
    virtual void processBlockDryStereo (float* left, float* right, int numFrames)
    {
        for (int i = 0; i < numFrames; ++i)
            processSampleDryStereo (left[i], right[i]);
    }

    using WetLevel = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    std::vector<WetLevel> wetLevelDb;

private:
    /** Which paths a channel's sample takes at its current level. */
    enum class Route
    {
        dryOnly,
        wetOnly,
        mixed
    };

    /** A level's gain, computed again only when the level has moved. */
    struct LevelGain
    {
        float db = silenceDb;
        float gain = 0.0f;

        float of (float newDb) noexcept;
    };

    void processPiece (float* const* channels, int numChannels, int numSamples);
    Route routeFor (int channel) const noexcept;
    void resetIfDue() noexcept;
    /** Runs the path that is heard, and the other one too (its result unused) where asked to. */
    using StereoPath = void (MixableEffectBase::*) (float&, float&);
    void runStereoPath (StereoPath heard, StereoPath kept, bool keepOther, float& left, float& right);
    /** Frames handed to the block paths at once: their scratch buffers live on the stack. */
    static constexpr int stereoBlockFrames = 64;
    void processStereoBlock (float* left, float* right, int numFrames);
    using BlockPath = void (MixableEffectBase::*) (float*, float*, int);
    void runBlockPath (BlockPath heard, BlockPath kept, bool keepOther, float* left, float* right, int numFrames);
    float mixSample (float wet, float dry, int channel) noexcept;
    static float gainFromDb (float db) noexcept;

    std::vector<LevelGain> levelGains;

    juce::AudioBuffer<float> dryBuffer;
    bool isPowered = true;
    double mix = 100.0;
    std::vector<float> dryGains;
    std::vector<float> wetGains;
    int preparedBlockSize = 0;
};
} // namespace quendril
