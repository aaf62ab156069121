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

    using WetLevel = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    std::vector<WetLevel> wetLevelDb;

private:
    void processPiece (float* const* channels, int numChannels, int numSamples);
    static float gainFromDb (float db) noexcept;

    juce::AudioBuffer<float> dryBuffer;
    bool isPowered = true;
    double mix = 100.0;
    std::vector<float> dryGains;
    std::vector<float> wetGains;
    int preparedBlockSize = 0;
};
} // namespace quendril
