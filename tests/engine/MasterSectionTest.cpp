// The master section inside the real processor: mix, width, gains, limiter and meters.
#include "ProcessorFixture.h"
#include "SignalMeasure.h"

#include "engine/MasterSection.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kOneSecond = 48000;

// Only the master section and the (unity, fully open) gate act on the signal.
struct IsolatedProcessor : ProcessorFixture
{
    explicit IsolatedProcessor (int channels = 2) : ProcessorFixture (kRate, 512, channels) { isolate(); }
};

float amplitudeOf (double db) { return (float) std::pow (10.0, db / 20.0); }

float lastSample (const juce::AudioBuffer<float>& b, int channel) { return b.getSample (channel, b.getNumSamples() - 1); }
} // namespace

// Left DC 0.4 and right silence at width 0: the wet signal is the mid (0.2 m on both sides) and
// the dry one stays on the left (0.4 d), so the two shares can be read back.
TEST (MasterSection, MixLockAndWetSoloSetTheDryAndWetShares)
{
    const struct
    {
        float mix, lock, solo;
        double dry, wet;
    } cases[] = {
        { 100, 0, 0, 0.0, 1.0 }, { 0, 0, 0, 1.0, 0.0 }, { 50, 0, 0, 0.5, 0.5 }, { 100, 1, 0, 1.0, 1.0 },
        { 50, 1, 0, 1.0, 0.5 },  { 0, 0, 1, 0.0, 0.0 }, { 50, 0, 1, 0.0, 0.5 }, { 50, 1, 1, 0.0, 0.5 },
    };

    for (const auto& c : cases)
    {
        IsolatedProcessor p;
        p.set ("master_width", 0);
        p.set ("master_mix", c.mix);
        p.set ("master_mix_lock", c.lock);
        p.set ("master_wet_solo", c.solo);
        const auto out = p.render (kOneSecond, [] (int channel, int) { return channel == 0 ? 0.4f : 0.0f; });

        const double left = lastSample (out, 0), right = lastSample (out, 1);
        EXPECT_NEAR (right / 0.2, c.wet, 1.0e-4) << "mix " << c.mix << " lock " << c.lock << " solo " << c.solo;
        EXPECT_NEAR ((left - right) / 0.4, c.dry, 1.0e-4) << "mix " << c.mix << " lock " << c.lock << " solo " << c.solo;
    }
}

// Each wet channel becomes own × (1 − w/2) + other × w/2 with w = (100 − width) / 100.
TEST (MasterSection, WidthPullsEachWetChannelTowardTheMid)
{
    const auto input = [] (int channel, int i) { return channel == 0 ? 0.3f * (float) std::sin (i * 0.05) : 0.2f * (float) std::sin (i * 0.031 + 1.0); };
    IsolatedProcessor full;
    const auto reference = full.render (kOneSecond, input);

    const struct
    {
        float width;
        double own;
    } cases[] = { { 0, 0.5 }, { 25, 0.625 }, { 50, 0.75 }, { 100, 1.0 } };

    for (const auto& c : cases)
    {
        IsolatedProcessor p;
        p.set ("master_width", c.width);
        const auto out = p.render (kOneSecond, input);
        for (int i = kOneSecond / 2; i < kOneSecond; ++i)
        {
            const double refL = reference.getSample (0, i), refR = reference.getSample (1, i);
            ASSERT_NEAR (out.getSample (0, i), c.own * refL + (1.0 - c.own) * refR, 1.0e-6) << "width " << c.width << " at " << i;
            ASSERT_NEAR (out.getSample (1, i), c.own * refR + (1.0 - c.own) * refL, 1.0e-6) << "width " << c.width << " at " << i;
            if (c.width == 0)
                ASSERT_EQ (out.getSample (0, i), out.getSample (1, i)) << i;
        }
    }
}

// At mix 0 only the dry path sounds: the input after the input gain, split at 320 Hz and 5 kHz
// and summed again, an all-pass. Its phase turns half a cycle at the lower crossover.
TEST (MasterSection, MixZeroGivesTheInputGainedThroughTheAllPassDryPath)
{
    const struct
    {
        double hz;
        float inputGainDb;
        bool invertedAtCrossover;
    } cases[] = { { 50, 0, false }, { 320, 0, true }, { 1000, -6, false }, { 5000, 0, false }, { 15000, 6, false } };

    for (const auto& c : cases)
    {
        IsolatedProcessor p;
        p.set ("master_mix", 0);
        p.set ("input_gain", c.inputGainDb);
        const auto input = sineAt (c.hz, 0.25, kRate);
        const auto out = p.render (kOneSecond, input);

        const int start = kOneSecond / 2, count = kOneSecond / 2;
        const double outRms = rmsOf ([&] (int i) { return out.getSample (0, i); }, start, count);
        const double inRms = rmsOf ([&] (int i) { return input (0, i); }, start, count);
        EXPECT_NEAR (toDb (outRms / inRms), c.inputGainDb, 0.01) << c.hz << " Hz";

        if (c.invertedAtCrossover)
        {
            double correlation = 0.0;
            for (int i = start; i < start + count; ++i)
                correlation += out.getSample (0, i) * input (0, i);
            EXPECT_LT (correlation / (count * outRms * inRms), -0.9);
        }
    }
}

TEST (MasterSection, MetersReadTheGainedInputAndTheFinalOutput)
{
    const struct
    {
        double inputDb;
        float inputGainDb, outputGainDb;
        float input, output;       // normalised levels
        float inputMax, outputMax; // held maxima in dB
    } cases[] = {
        { -24, 0, 0, 0.5f, 0.5f, -24, -24 },   { -30, 6, 0, 0.5f, 0.5f, -24, -24 },
        { -12, 0, -12, 0.75f, 0.5f, -12, -24 }, { -24, 0, -30, 0.5f, 0.0f, -24, -54 },
        { -200, 0, 0, 0.0f, 0.0f, -96, -96 },
    };

    // The right channel runs 12 dB below the left, so a meter reading the other channel shows.
    constexpr double rightBelowDb = 12.0;
    const auto lowered = [] (float normalised) { return std::max (0.0f, normalised - (float) (rightBelowDb / 48.0)); };
    const auto loweredMax = [] (float db) { return std::max (-96.0f, db - (float) rightBelowDb); };

    for (const auto& c : cases)
    {
        IsolatedProcessor p;
        p.set ("input_gain", c.inputGainDb);
        p.set ("output_gain", c.outputGainDb);
        const float left = amplitudeOf (c.inputDb), right = amplitudeOf (c.inputDb - rightBelowDb);
        // The gains glide from 0 dB at the start: long enough for that peak to have left the
        // two-second maximum hold and to have faded from the 2.5 s level fall.
        p.render (5 * kOneSecond, [left, right] (int channel, int) { return channel == 0 ? left : right; });

        auto& e = p.effect();
        for (int ch = 0; ch < 2; ++ch)
        {
            const bool isRight = ch == 1;
            const float input = isRight ? lowered (c.input) : c.input;
            const float output = isRight ? lowered (c.output) : c.output;
            const float inputMax = isRight ? loweredMax (c.inputMax) : c.inputMax;
            const float outputMax = isRight ? loweredMax (c.outputMax) : c.outputMax;
            EXPECT_NEAR (e.getNormalizedMeterValue (MasterSection::inputMeter, ch), input, 1.0e-4) << c.inputDb << " channel " << ch;
            EXPECT_NEAR (e.getNormalizedMeterValue (MasterSection::outputMeter, ch), output, 1.0e-4) << c.inputDb << " channel " << ch;
            EXPECT_NEAR (e.getMaxValue (MasterSection::inputMeter, ch), inputMax, 1.0e-3) << c.inputDb << " channel " << ch;
            EXPECT_NEAR (e.getMaxValue (MasterSection::outputMeter, ch), outputMax, 1.0e-3) << c.inputDb << " channel " << ch;
        }
    }
}

TEST (MasterSection, MeterReadingsOutsideTheTwoChannelsAreEmpty)
{
    IsolatedProcessor p;
    p.render (1000, [] (int, int) { return 1.5f; });
    for (const auto [meter, channel] : { std::pair { 0, 2 }, { 1, -1 }, { 2, 0 }, { -1, 1 } })
    {
        EXPECT_EQ (p.effect().getNormalizedMeterValue (meter, channel), 0.0f);
        EXPECT_FALSE (p.effect().getChannelIsClipped (meter, channel));
        EXPECT_EQ (p.effect().getMaxValue (meter, channel), 0.0f);
    }
}

// One sample of the given value, then silence: the flag comes on only above full scale and
// holds for two seconds.
TEST (MasterSection, ClipFlagHoldsTwoSecondsOnlyAboveFullScale)
{
    const struct
    {
        int meter;
        float value;
        bool clips;
    } cases[] = {
        { MasterSection::inputMeter, 1.0f, false },    { MasterSection::inputMeter, -1.0f, false },
        { MasterSection::inputMeter, 1.0001f, true },  { MasterSection::inputMeter, -1.5f, true },
        { MasterSection::outputMeter, 0.9f, false },   { MasterSection::outputMeter, 2.0f, true },
    };

    for (const auto& c : cases)
    {
        IsolatedProcessor p;
        p.renderSilence (kOneSecond);
        const int clipAt = p.renderedSamples;
        const float value = c.value;
        const auto oneSample = [clipAt, value] (int, int i) { return i == clipAt ? value : 0.0f; };
        auto& e = p.effect();

        p.render (kOneSecond / 10, oneSample);
        EXPECT_EQ (e.getChannelIsClipped (c.meter, 0), c.clips) << c.value;
        p.render (kOneSecond * 19 / 10 - kOneSecond / 10, oneSample);
        EXPECT_EQ (e.getChannelIsClipped (c.meter, 1), c.clips) << c.value << " at 1.9 s";
        p.render (kOneSecond * 2 / 10, oneSample);
        EXPECT_FALSE (e.getChannelIsClipped (c.meter, 0)) << c.value << " at 2.1 s";
    }
}

TEST (MasterSection, LimiterKeepsEveryOutputSampleAtFullScaleOnceOn)
{
    IsolatedProcessor p;
    p.set ("master_limiter", 1);
    p.renderSilence (5 * kOneSecond); // the 500 ms on-fade lands on exactly 1

    const auto out = p.render (kOneSecond, [] (int channel, int i) {
        return (float) (3.0 * std::sin (i * 0.0066 + channel) + 0.8 * std::sin (i * 0.057));
    });
    float loudest = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            ASSERT_LE (std::abs (out.getSample (ch, i)), 1.0f) << ch << " " << i;
            loudest = std::max (loudest, std::abs (out.getSample (ch, i)));
        }
    EXPECT_GT (loudest, 0.99f);
}

// With the chain around it out of the way, a lone peak of 2.0 leaves at exactly full scale.
TEST (MasterSection, LonePeakOfTwoLeavesTheSectionAtFullScale)
{
    MasterSection master;
    master.init (kRate);
    master.setLimiter (1.0f);
    for (int i = 0; i < 8 * kOneSecond; ++i)
    {
        double l = 0.0, r = 0.0;
        master.processInput (l, r);
        master.processOutput (l, r);
    }

    double l = 0.0, r = 0.0;
    master.processInput (l, r);
    l = 2.0;
    r = 1.0;
    master.processOutput (l, r);
    EXPECT_NEAR (l, 1.0, 1.0e-15);
    EXPECT_NEAR (r, 0.5, 1.0e-15);
    EXPECT_EQ ((float) l, 1.0f);
}

// On a mono bus the chain runs a stereo frame with a silent right input and writes only the left.
TEST (MasterSection, MonoBusGivesTheLeftOfAStereoRunWithSilentRight)
{
    ProcessorFixture mono (kRate, 512, 1), stereo (kRate, 512, 2);
    for (auto* p : { &mono, &stereo })
    {
        p->set ("master_width", 30);
        p->set ("master_mix", 80);
        p->set ("master_limiter", 1);
        p->set ("input_gain", 9);
    }
    const auto input = [] (int channel, int i) { return channel == 0 ? (float) (0.9 * std::sin (i * 0.021)) : 0.0f; };
    const auto monoOut = mono.render (kOneSecond, input);
    const auto stereoOut = stereo.render (kOneSecond, input);

    for (int i = 0; i < kOneSecond; ++i)
        ASSERT_EQ (monoOut.getSample (0, i), stereoOut.getSample (0, i)) << i;
    EXPECT_EQ (mono.effect().getNormalizedMeterValue (MasterSection::inputMeter, 1), 0.0f);
    EXPECT_EQ (mono.effect().getNormalizedMeterValue (MasterSection::outputMeter, 0),
               stereo.effect().getNormalizedMeterValue (MasterSection::outputMeter, 0));
}
