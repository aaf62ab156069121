// The distortion section alone (curve, modes, dry path, mix lock, bad input) and in the processor.
#include "tests/plugin/ProcessorFixture.h"

#include "engine/Distortion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int oneSecond = 48000;
constexpr int wetFadeSamples = 1680; // 0.035 s
constexpr int powerRampSamples = 960; // 0.02 s

struct Settings
{
    int mode = Distortion::Natural;
    double drive = 0.0;
    double gain = 0.0;
    double mix = 100.0;
    bool locked = false;
};

/** A distortion prepared the way the chain prepares it, with its wet level already at the mix. */
struct Section
{
    explicit Section (const Settings& s = {}, int preparedChannels = 2)
    {
        d.setMode (s.mode);
        d.setDrive (s.drive);
        d.setGain (s.gain);
        d.mixLocked = s.locked;
        d.prepareWetLevels (preparedChannels, rate, 1);
        d.sampleRate = rate;
        d.initialize ({ rate, 512, (juce::uint32) preparedChannels });
        d.setMix (s.mix);
        d.prepareWetLevels (preparedChannels, rate, 1); // a second preparation snaps the level to the mix
    }

    /** Feeds `input(i)` to both channels; returns the left output and keeps the last right one. */
    template <typename Input>
    std::vector<float> run (int n, Input input)
    {
        std::vector<float> out ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            out[(size_t) i] = d.process (input (i), 0);
            lastRight = d.process (input (i), 1);
        }
        return out;
    }

    Distortion d;
    float lastRight = 0.0f;
};

struct Noise
{
    explicit Noise (unsigned seed = 1) { fill (seed); }
    float operator() (int i) const { return samples[(size_t) i % samples.size()]; }

    void fill (unsigned seed)
    {
        std::mt19937 gen (seed);
        std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
        samples.resize (4 * oneSecond);
        for (auto& s : samples)
            s = dist (gen);
    }
    std::vector<float> samples;
};

auto constant (float v) { return [v] (int) { return v; }; }
auto sine (double hz, float amplitude)
{
    return [hz, amplitude] (int i) { return amplitude * (float) std::sin (6.28318530718 * hz * i / rate); };
}

/** Root mean square of the signal without its mean (the curve's offset adds a little DC). */
double acRms (const std::vector<float>& x, size_t from)
{
    double mean = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        mean += x[i];
    mean /= (double) (x.size() - from);
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += (x[i] - mean) * (x[i] - mean);
    return std::sqrt (sum / (double) (x.size() - from));
}

/** Share of the signal's AC power that is not the sine at `hz` (the last half second, whole periods). */
double distortionShare (const std::vector<float>& x, double hz)
{
    const size_t from = x.size() / 2;
    double c = 0.0, s = 0.0;
    for (size_t i = from; i < x.size(); ++i)
    {
        const double phase = 6.28318530718 * hz * (double) i / rate;
        c += x[i] * std::cos (phase);
        s += x[i] * std::sin (phase);
    }
    const double n = (double) (x.size() - from);
    const double fundamentalPower = 2.0 * (c * c + s * s) / (n * n);
    const double total = acRms (x, from);
    return std::max (0.0, total * total - fundamentalPower) / (total * total);
}

/** The splitter's all-pass version of a signal: the dry path of a powered section. */
std::vector<float> phaseMatched (const Noise& input, int from, int n)
{
    VariableSplitter<2> splitter;
    splitter.init (rate);
    splitter.setCrossover (0, 320.0);
    splitter.setCrossover (1, 5000.0);
    std::vector<float> out ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        double bands[3];
        splitter.processMono ((double) input (from + i), bands);
        out[(size_t) i] = (float) (bands[0] + bands[1] + bands[2]);
    }
    return out;
}
} // namespace

TEST (Distortion, SettledDcFollowsTheAsymmetricCurve)
{
    // tanh (x + 0.0631 |x|): the offset follows the smoothed magnitude.
    struct Case { float input; float expected; };
    for (const auto& c : { Case { 0.5f, 0.48656f }, Case { -0.5f, -0.43695f }, Case { 0.0f, 0.0f } })
    {
        Section s;
        const auto out = s.run (oneSecond, constant (c.input));
        EXPECT_NEAR (out.back(), c.expected, 1.0e-5) << c.input;
        EXPECT_NEAR (s.lastRight, c.expected, 1.0e-5) << c.input;
    }
}

TEST (Distortion, ModesMuteTheirBandAndKeepTheOthers)
{
    struct Case { int mode; double hz; bool passes; };
    const Case cases[] = {
        { Distortion::Natural, 50.0, true },  { Distortion::Natural, 1000.0, true }, { Distortion::Natural, 15000.0, true },
        { Distortion::Dark, 50.0, true },     { Distortion::Dark, 1000.0, true },    { Distortion::Dark, 15000.0, false },
        { Distortion::Bright, 50.0, false },  { Distortion::Bright, 1000.0, true },  { Distortion::Bright, 15000.0, true },
    };

    for (const auto& c : cases)
    {
        Settings settings;
        settings.mode = c.mode;
        Section s (settings);
        const auto out = s.run (oneSecond, sine (c.hz, 0.1f));
        const double ratio = acRms (out, oneSecond / 2) / (0.1 / std::sqrt (2.0));
        if (c.passes)
            EXPECT_NEAR (ratio, 1.0, 0.1) << c.mode << " " << c.hz;
        else
            EXPECT_LT (ratio, 0.01) << c.mode << " " << c.hz;
    }
}

TEST (Distortion, ModeChangeGlidesOverTwentyMilliseconds)
{
    Section s;
    const auto highs = sine (15000.0, 0.1f);
    s.run (oneSecond / 2, highs);

    s.d.setMode (Distortion::Dark);
    const auto out = s.run (1440, [&] (int i) { return highs (oneSecond / 2 + i); });
    auto windowRatio = [&] (int from, int to) {
        const std::vector<float> window (out.begin() + from, out.begin() + to);
        return acRms (window, 0) / (0.1 / std::sqrt (2.0));
    };
    EXPECT_GT (windowRatio (0, 48), 0.8);    // the first millisecond still sounds
    EXPECT_LT (windowRatio (960, 1200), 0.015); // 99 % of the way down after 20 ms
}

TEST (Distortion, DarkTiltKeepsDrivenLowsClean)
{
    // The low shelf takes 24 dB off before the curve and gives it back after: far fewer harmonics.
    auto harmonicsAt = [] (int mode) {
        Settings settings;
        settings.mode = mode;
        settings.drive = 60.0;
        Section s (settings);
        return distortionShare (s.run (oneSecond, sine (100.0, 0.5f)), 100.0);
    };
    const double natural = harmonicsAt (Distortion::Natural);
    const double dark = harmonicsAt (Distortion::Dark);
    EXPECT_GT (natural, 0.05);
    EXPECT_LT (dark, natural / 10.0);
}

TEST (Distortion, OutputGainCompensatesDriveAndTilt)
{
    struct Case { int mode; double drive; double gain; double expectedDb; };
    const Case cases[] = {
        { Distortion::Natural, 0.0, 0.0, 0.0 },    { Distortion::Natural, 100.0, 0.0, -24.0 },
        { Distortion::Dark, 100.0, 0.0, -30.0 },   { Distortion::Bright, 100.0, 0.0, -30.0 },
        { Distortion::Dark, 0.0, 6.0, 6.0 },       { Distortion::Natural, 250.0, -3.0, -27.0 }, // drive limited to 100 %
        { Distortion::Natural, 25.0, 0.0, -3.0 },  { Distortion::Dark, 25.0, 0.0, -6.0 },      // 12 dB of drive: r = 0.5
    };
    for (const auto& c : cases)
    {
        Distortion d;
        d.setMode (c.mode);
        d.setDrive (c.drive);
        d.setGain (c.gain);
        EXPECT_NEAR (20.0 * std::log10 (d.getOutputGainTarget()), c.expectedDb, 1.0e-9) << c.mode << " " << c.drive;
        EXPECT_DOUBLE_EQ (d.getDriveDb(), std::min (c.drive, 100.0) * 0.48);
    }
}

TEST (Distortion, MixZeroGivesThePhaseMatchedInput)
{
    Settings settings;
    settings.mix = 0.0;
    Section s (settings);
    const Noise noise;
    EXPECT_EQ (s.run (4096, noise), phaseMatched (noise, 0, 4096));
}

TEST (Distortion, PowerOffFadesToThePhaseMatchedInput)
{
    // Off, the dry path stays in phase with the master's dry path, as a section built off is.
    Section s;
    const Noise noise;
    s.run (4096, noise);

    s.d.setIsPowered (false);
    const auto out = s.run (4096, [&] (int i) { return noise (4096 + i); });
    const auto expected = phaseMatched (noise, 0, 8192);
    EXPECT_NE (out[100], expected[4096 + 100]);
    for (int i = wetFadeSamples; i < 4096; ++i)
        ASSERT_EQ (out[(size_t) i], expected[(size_t) (4096 + i)]) << i;
}

TEST (Distortion, ClearedMemoriesRampBackToThePhaseMatchedInput)
{
    // An order switch completes with the section off: cleared, the dry path is the all-pass
    // version of what comes after.
    Section s;
    const Noise noise;
    s.d.setIsPowered (false);
    s.run (4096, noise);

    s.d.clearMemories();
    const int n = 4096;
    const auto out = s.run (n, [&] (int i) { return noise (4096 + i); });
    const auto expected = phaseMatched (noise, 4096, n);
    for (int i = powerRampSamples; i < n; ++i)
        ASSERT_EQ (out[(size_t) i], expected[(size_t) i]) << i;
}

TEST (Distortion, MixLockKeepsTheDryPathAtUnity)
{
    const Noise noise;
    const int n = 8192;

    Settings wetOnly, dryOnly;
    dryOnly.mix = 0.0;
    const auto wet = Section (wetOnly).run (n, noise);
    const auto dry = Section (dryOnly).run (n, noise);

    struct Case { bool locked; float dryGain; };
    for (const auto& c : { Case { true, 1.0f }, Case { false, 0.5f } })
    {
        Settings half;
        half.mix = 50.0;
        half.locked = c.locked;
        const auto out = Section (half).run (n, noise);
        for (size_t i = 0; i < (size_t) n; ++i)
            ASSERT_NEAR (out[i], 0.5f * wet[i] + c.dryGain * dry[i], 2.0e-6f) << c.locked << " " << i;
    }
}

TEST (Distortion, NonFiniteInputEntersAsSilence)
{
    Settings plugInDefaults;
    plugInDefaults.drive = 10.0;
    plugInDefaults.mix = 50.0;
    plugInDefaults.locked = true;
    Section bad (plugInDefaults), clean (plugInDefaults);
    const Noise noise;
    const int n = 8192;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    auto spoilt = [&] (int i) { return i == 1000 ? nan : i == 1001 ? inf : i == 1002 ? -inf : noise (i); };
    auto zeroed = [&] (int i) { return i >= 1000 && i <= 1002 ? 0.0f : noise (i); };
    const auto out = bad.run (n, spoilt);
    EXPECT_EQ (out, clean.run (n, zeroed));
    for (auto v : out)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (Distortion, MonoPreparationStillServesBothChannels)
{
    Section s ({}, 1);
    const Noise noise;
    std::vector<float> left, right;
    for (int i = 0; i < 2048; ++i)
    {
        left.push_back (s.d.process (noise (i), 0));
        right.push_back (s.d.process (noise (i), 1));
    }
    EXPECT_EQ (left, right);
    EXPECT_NE (left[1000], noise (1000));
}

namespace
{
/** The processor with only the distortion on, at the given settings, fed a DC of +0.5 / -0.5. */
struct DistortionInProcessor : ::testing::Test
{
    void start (int channels = 2)
    {
        f = std::make_unique<ProcessorFixture> (rate, 512, channels);
        f->isolate();
        f->set ("distortion_power", 1.0f);
        f->set ("distortion_type", 1.0f);
        f->set ("distortion_drive", 0.0f);
        f->set ("distortion_gain", 0.0f);
        f->set ("distortion_mix", 100.0f);
        f->set ("distortion_mix_lock", 0.0f);
    }

    juce::AudioBuffer<float> runDc (int n)
    {
        return f->render (n, [] (int channel, int) { return channel == 0 ? 0.5f : -0.5f; });
    }

    std::unique_ptr<ProcessorFixture> f;
};
} // namespace

TEST_F (DistortionInProcessor, SettledDcFollowsTheAsymmetricCurve)
{
    start();
    const auto out = runDc (oneSecond);
    EXPECT_NEAR (out.getSample (0, oneSecond - 1), 0.48656f, 1.0e-4f);
    EXPECT_NEAR (out.getSample (1, oneSecond - 1), -0.43695f, 1.0e-4f);
}

TEST_F (DistortionInProcessor, MonoBusRunsTheLeftChannel)
{
    start (1);
    const auto out = runDc (oneSecond);
    EXPECT_NEAR (out.getSample (0, oneSecond - 1), 0.48656f, 1.0e-4f);
}

TEST_F (DistortionInProcessor, RecoversFromANonFiniteBlock)
{
    start();
    runDc (oneSecond / 2);
    f->render (512, [] (int, int i) { return i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : 1.0e30f; });
    const auto out = runDc (2 * oneSecond);
    EXPECT_NEAR (out.getSample (0, 2 * oneSecond - 1), 0.48656f, 1.0e-4f);
    EXPECT_NEAR (out.getSample (1, 2 * oneSecond - 1), -0.43695f, 1.0e-4f);
}

// A saved session reopened must sound as it did: whether the distortion was switched off while
// playing or was off from the start, the same settings give the same output once the ramps are
// over, whatever the master mix.
TEST (DistortionPowerHistory, SwitchedOffWhilePlayingSoundsAsBuiltOff)
{
    for (const float masterMix : { 75.0f, 100.0f })
    {
        SCOPED_TRACE (masterMix);
        const auto input = [] (int channel, int i) { return 0.4f * (float) std::sin (0.052 * i + 0.9 * channel); };
        ProcessorFixture switchedOff, builtOff;
        for (auto* f : { &switchedOff, &builtOff })
        {
            f->isolate();
            f->set ("master_mix", masterMix);
        }
        switchedOff.set ("distortion_power", 1.0f);
        switchedOff.render (oneSecond / 2, input);
        builtOff.render (oneSecond / 2, input);

        switchedOff.set ("distortion_power", 0.0f);
        switchedOff.render (oneSecond / 4, input); // the wet fade and the dry ramps end well within
        builtOff.render (oneSecond / 4, input);

        const auto a = switchedOff.render (oneSecond / 2, input);
        const auto b = builtOff.render (oneSecond / 2, input);
        for (int c = 0; c < 2; ++c)
        {
            const float peak = b.getMagnitude (c, 0, b.getNumSamples());
            ASSERT_GT (peak, 0.1f);
            float worst = 0.0f;
            for (int i = 0; i < a.getNumSamples(); ++i)
                worst = std::max (worst, std::abs (a.getSample (c, i) - b.getSample (c, i)));
            EXPECT_LE (worst, peak * 1.0e-6f) << "channel " << c; // -120 dB of the peak
        }
    }
}

// The chain runs both channels in one call; that must give, bit for bit, what one call per
// channel gives, through every route of the mix: mixed, fully wet, fading out and off, back on.
TEST (DistortionStereoCall, MatchesOneCallPerChannelThroughEveryRoute)
{
    const Settings cases[] = {
        { Distortion::Dark, 60.0, 3.0, 50.0, true },
        { Distortion::Bright, 100.0, -6.0, 100.0, false },
        { Distortion::Natural, 20.0, 0.0, 30.0, false },
    };
    for (const auto& settings : cases)
    {
        Section together (settings), apart (settings);
        std::mt19937 gen (3);
        std::uniform_real_distribution<float> spread (-1.0f, 1.0f);

        for (int i = 0; i < 3 * oneSecond; ++i)
        {
            if (i == oneSecond || i == 2 * oneSecond)
                for (auto* s : { &together, &apart })
                    s->d.setIsPowered (i == 2 * oneSecond);
            if (i == oneSecond + oneSecond / 2)
                for (auto* s : { &together, &apart })
                    s->d.setMode (Distortion::Dark);

            float left = spread (gen), right = 0.5f * spread (gen);
            const float apartLeft = apart.d.process (left, 0);
            const float apartRight = apart.d.process (right, 1);
            together.d.processStereo (left, right);
            ASSERT_EQ (left, apartLeft) << "sample " << i;
            ASSERT_EQ (right, apartRight) << "sample " << i;
        }
    }
}

TEST (DistortionBlockCall, MatchesOneStereoCallPerFrameThroughEveryRoute)
{
    // Blocks of odd sizes, with the settings changed between blocks: power off and on again (dry
    // only, then back through the level's ramp), the mix to 100 % without the lock (wet only), a
    // mode change while the tilts glide, and a NaN sample.
    Section blocks ({ Distortion::Dark, 60.0, 3.0, 50.0, true }), frames ({ Distortion::Dark, 60.0, 3.0, 50.0, true });
    std::mt19937 gen (5);
    std::uniform_real_distribution<float> spread (-1.0f, 1.0f);
    const int sizes[] = { 1, 7, 64, 65, 200, 512, 3 };

    for (int b = 0; b < 160; ++b)
    {
        for (auto* s : { &blocks, &frames })
        {
            if (b == 20 || b == 60)
                s->d.setIsPowered (b == 60);
            if (b == 90)
            {
                s->d.mixLocked = false;
                s->d.setMix (100.0);
            }
            if (b == 120)
                s->d.setMode (Distortion::Bright);
        }

        const int n = sizes[b % (int) std::size (sizes)];
        std::vector<double> left ((size_t) n), right ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = spread (gen);
            right[(size_t) i] = 0.5 * spread (gen);
        }
        if (b == 130)
            left[0] = std::numeric_limits<double>::quiet_NaN();

        std::vector<double> expectedLeft (left), expectedRight (right);
        for (int i = 0; i < n; ++i)
        {
            float l = (float) expectedLeft[(size_t) i], r = (float) expectedRight[(size_t) i];
            frames.d.processStereo (l, r);
            expectedLeft[(size_t) i] = l;
            expectedRight[(size_t) i] = r;
        }
        blocks.d.processStereo (left.data(), right.data(), n);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ (left[(size_t) i], expectedLeft[(size_t) i]) << "block " << b << " frame " << i;
            ASSERT_EQ (right[(size_t) i], expectedRight[(size_t) i]) << "block " << b << " frame " << i;
        }
    }
}
