// The base's block call against one stereo call per frame, for an effect whose paths have memory.
#include "framework/effect/MixableEffectBase.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
/** Wet: a one-pole low-pass per channel; dry: a gain that moves each sample. Both keep state, so a
    path run for the wrong frames, or not run where it should be, shows in the output. */
class Smearing : public quendril::MixableEffectBase
{
public:
    void initialize (const juce::dsp::ProcessSpec&) override {}

protected:
    void processBuffer (juce::AudioBuffer<float>&) override {}

    float processSample (float x, int channel) override
    {
        auto& y = state[channel];
        y += 0.1f * (x - y);
        return y;
    }

    float processSampleDry (float x, int channel) override
    {
        auto& g = dryGain[channel];
        g = g > 2.0f ? 0.5f : g * 1.001f;
        return x * g;
    }

private:
    float state[2] {};
    float dryGain[2] { 1.0f, 1.0f };
};

struct Settings
{
    bool keepDryWhenWet, keepWetWhenDry, locked;
};
} // namespace

TEST (MixableEffectBlock, MatchesOneStereoCallPerFrameThroughEveryRoute)
{
    const Settings cases[] = { { false, false, false }, { true, true, false }, { false, false, true } };
    for (const auto& settings : cases)
    {
        Smearing blocks, frames;
        for (auto* e : { &blocks, &frames })
        {
            e->keepDryWhenWet = settings.keepDryWhenWet;
            e->keepWetWhenDry = settings.keepWetWhenDry;
            e->mixLocked = settings.locked;
            e->prepareWetLevels (2, 48000.0, 512);
            e->setMix (50.0);
            e->prepareWetLevels (2, 48000.0, 512);
        }

        std::mt19937 gen (9);
        std::uniform_real_distribution<float> spread (-1.0f, 1.0f);
        const int sizes[] = { 1, 63, 64, 65, 300 };
        for (int b = 0; b < 100; ++b)
        {
            for (auto* e : { &blocks, &frames })
            {
                if (b == 10 || b == 40)
                    e->setIsPowered (b == 40); // off: the level falls to silence, dry only
                if (b == 70)
                    e->setMix (100.0); // wet only once the level arrives, unless locked
            }

            const int n = sizes[b % (int) std::size (sizes)];
            std::vector<double> left ((size_t) n), right ((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                left[(size_t) i] = spread (gen);
                right[(size_t) i] = spread (gen);
            }
            auto expectedLeft = left, expectedRight = right;
            for (int i = 0; i < n; ++i)
            {
                float l = (float) expectedLeft[(size_t) i], r = (float) expectedRight[(size_t) i];
                frames.processStereo (l, r);
                expectedLeft[(size_t) i] = l;
                expectedRight[(size_t) i] = r;
            }
            blocks.processStereo (left.data(), right.data(), n);
            ASSERT_EQ (left, expectedLeft) << "block " << b;
            ASSERT_EQ (right, expectedRight) << "block " << b;
        }
    }
}
