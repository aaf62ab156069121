/*
 * Tests ReverbAPL, a stereo reverb of eight Stage objects whose all-pass and delay lengths come
 * from kStageTable scaled by room size, with a loop gain set from decay time and room size. Each
 * test configures the reverb through configureLikeThePlugin and drives it with processFrame or run
 * over Noise input. RecomputeEverySample rebuilds the same network from Stage, recomputing gain
 * and lengths every sample, and the reverb must match it bit for bit. Other tests check lengths,
 * gain, the size glide, decay, invalid settings, rates and inputs, clearing, and that block
 * processing equals per-sample processing.
 */
#include "audiodev/ReverbAPL.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

using AudioDev::ReverbAlgo2::ReverbAPL;
using AudioDev::ReverbAlgo2::Stage;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kSecond = 48000;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Lengths at scale 1 in ms (all-pass 1, all-pass 2, delay line) and LFO offsets in turns.
constexpr double kStageTable[8][4] = {
    { 13.3, 23.1, 49.7, 0.0 }, { 17.7, 31.3, 53.3, 0.25 }, { 21.9, 33.1, 63.3, 0.5 }, { 27.1, 37.3, 71.3, 0.75 },
    { 15.1, 21.9, 51.3, 0.0 }, { 19.9, 29.1, 57.3, 0.25 }, { 23.7, 31.7, 67.3, 0.5 }, { 29.9, 33.7, 73.7, 0.75 },
};

// Deterministic white noise in -0.5..0.5.
class Noise
{
public:
    // A xorshift generator with shifts 13, 7 and 17; the top 53 bits divided by 2^53 give a value
    // in 0..1 before the 0.5 shift. The fixed starting state makes every Noise produce the same
    // sequence, which the comparison tests rely on.
    double next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return double (state >> 11) / double (1ull << 53) - 0.5;
    }

private:
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
};

// The settings the plug-in's reverb section runs with, at its parameter defaults.
template <typename Reverb>
void configureLikeThePlugin (Reverb& reverb, double rate = kRate)
{
    // Every setter runs before init at the given rate, 48 kHz by default, and the reference reverb
    // is configured the same way so that both start equal.
    reverb.setDampLo (40.0);
    reverb.setDetuneSpeed (0.5);
    reverb.setDetuneDepth (5.0);
    reverb.setDampHi (5000.0);
    reverb.setLength (2.5);
    reverb.setRoomSize (50.0);
    reverb.init (rate);
}

struct Frame
{
    double l, r;
};

// A template, so the same helper drives both ReverbAPL and the reference; process works in place,
// and the pair is returned by value.
template <typename Reverb>
Frame processFrame (Reverb& reverb, double l, double r)
{
    reverb.process (l, r);
    return { l, r };
}

// Used after a size change to give the smoothing a second before any readings are taken.
void runSilence (ReverbAPL& reverb, int samples)
{
    for (int n = 0; n < samples; ++n)
        processFrame (reverb, 0.0, 0.0);
}

struct RunStats
{
    double rms = 0.0;
    double peak = 0.0;
    bool allFinite = true;
};

// A null noise source feeds silence. rms is taken over both channels together as energy / (2 *
// samples), so a constant 0.5 on both sides gives 0.5; allFinite stays false once any output is
// non-finite.
RunStats run (ReverbAPL& reverb, int samples, Noise* noise)
{
    RunStats stats;
    double energy = 0.0;
    for (int n = 0; n < samples; ++n)
    {
        const double l = noise ? noise->next() : 0.0;
        const double r = noise ? noise->next() : 0.0;
        const auto out = processFrame (reverb, l, r);
        stats.allFinite = stats.allFinite && std::isfinite (out.l) && std::isfinite (out.r);
        stats.peak = std::max ({ stats.peak, std::abs (out.l), std::abs (out.r) });
        energy += out.l * out.l + out.r * out.r;
    }
    stats.rms = std::sqrt (energy / (2.0 * samples));
    return stats;
}

class ReverbAPLTest : public ::testing::Test
{
protected:
    // Each TEST_F gets a fresh reverb set up at 48 kHz and a Noise at its fixed start.
    void SetUp() override { configureLikeThePlugin (reverb); }

    ReverbAPL reverb;
    Noise noise;
};
} // namespace

TEST_F (ReverbAPLTest, LoopGainFollowsDecayTimeAndRoomSize)
{
    struct Case
    {
        double sizePercent, seconds, gain, tolerance;
    };
    // The gain is 0.001 raised to 0.2 * 25^(size/100) * 200 / (time in ms), as the reference
    // computes it. At 50 % and 2.5 s the power is 0.2 * 5 * 200 / 2500 = 0.08, and at 100 % and 10
    // s it is 5 * 200 / 10000 = 0.1. At 100 % and 0.1 s the power is 10, giving 1e-30, and zero or
    // negative times must give no feedback at all.
    const Case cases[] = {
        { 50.0, 2.5, 0.57544, 1e-5 },               // 0.001 ^ 0.08
        { 100.0, 10.0, std::pow (0.001, 0.1), 1e-12 }, // about 0.501
        { 100.0, 0.1, 1.0e-30, 1e-40 },             // practically 0
        { 50.0, 0.0, 0.0, 0.0 },                    // one pass through each stage only
        { 50.0, -2.0, 0.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        reverb.setRoomSize (c.sizePercent);
        reverb.setLength (c.seconds);
        runSilence (reverb, kSecond);
        EXPECT_NEAR (reverb.getLoopGain(), c.gain, c.tolerance) << c.sizePercent << " % " << c.seconds << " s";
    }
}

TEST_F (ReverbAPLTest, StageLengthsAreTheTableScaledByRoomSize)
{
    // The scale is 0.2 * 25^(size/100), which is 1 at 50 % and 5 at 100 %, and it applies to every
    // length in kStageTable.
    const double sizes[][2] = { { 50.0, 1.0 }, { 100.0, 5.0 } };
    for (const auto& sizeAndScale : sizes)
    {
        reverb.setRoomSize (sizeAndScale[0]);
        runSilence (reverb, kSecond);
        const double scale = sizeAndScale[1];
        for (int i = 0; i < 8; ++i)
        {
            const Stage& stage = reverb.getStage (i);
            EXPECT_NEAR (stage.getAllPass1().getBaseDelayMs(), kStageTable[i][0] * scale, 1e-9) << i;
            EXPECT_NEAR (stage.getAllPass2().getBaseDelayMs(), kStageTable[i][1] * scale, 1e-9) << i;
            EXPECT_NEAR (stage.getLine().getDelayMs(), kStageTable[i][2] * scale, 1e-9) << i;
        }
    }
    // At 100 % the longest delay line (368.5 ms) and all-pass (186.5 ms) fit one second.
    EXPECT_NEAR (reverb.getStage (7).getLine().getDelayMs(), 368.5, 1e-9);
    EXPECT_NEAR (reverb.getStage (3).getAllPass2().getBaseDelayMs(), 186.5, 1e-9);
}

TEST_F (ReverbAPLTest, LengthsGlideFromTheOnePercentScaleWithoutJumps)
{
    processFrame (reverb, 0.0, 0.0);
    // After one frame the scale is near 0.2 * 25^0.01, about 0.2065, which is the 1 % size. The
    // gain is near 0.001^0.4, from 5 * 200 / 2500, which is the 100 % size. Both then glide to
    // their 50 % values.
    const double onePercentScale = 0.2 * std::pow (25.0, 0.01);
    double previous = reverb.getStage (0).getScale();
    EXPECT_NEAR (previous, onePercentScale, 2e-3);
    EXPECT_NEAR (reverb.getLoopGain(), std::pow (0.001, 0.4), 1e-3) << "the gain starts from the 100 % size";

    for (int n = 1; n < 2 * kSecond; ++n)
    {
        processFrame (reverb, 0.0, 0.0);
        const double scale = reverb.getStage (0).getScale();
        // The scale may only rise, and by less than 2e-3 per sample, so the lengths change without
        // jumps; it must also reach 1.0 within two seconds.
        ASSERT_GE (scale, previous);
        ASSERT_LT (scale - previous, 2e-3);
        previous = scale;
    }
    EXPECT_DOUBLE_EQ (previous, 1.0);
    EXPECT_NEAR (reverb.getLoopGain(), 0.57544, 1e-5);
}

TEST_F (ReverbAPLTest, LeftImpulseFirstReachesTheLeftOutputThroughStageZeroAtHalfLevel)
{
    runSilence (reverb, kSecond);
    const auto& line = reverb.getStage (0).getLine();
    // 49.7 ms at 48 kHz is 2385.6 samples, so whole is 2385; the line's fraction gives the
    // interpolation weight of the arriving sample.
    const int whole = (int) (49.7 * 0.001 * kRate);
    const double fraction = line.fraction();

    std::vector<Frame> out;
    for (int n = 0; n <= whole; ++n)
        out.push_back (processFrame (reverb, n == 0 ? 1.0 : 0.0, 0.0));

    // Nothing reaches the left output before the whole delay, and none of these frames reaches the
    // right output.
    for (int n = 0; n < whole; ++n)
        ASSERT_EQ (out[(std::size_t) n].l, 0.0) << n;
    for (const auto& frame : out)
        ASSERT_EQ (frame.r, 0.0);

    // Both all-passes pass 0.71 each at once; then the 40 Hz high-pass and 5 kHz low-pass.
    auto kFor = [] (double hz) {
        // kFor is the one-pole coefficient cos(w) / (1 + sin(w)) for a cut-off of hz. The expected
        // value takes (1 + k) / 2 as the high-pass gain on its first sample and (1 - k) / 2 as the
        // low-pass gain.
        const double w = 6.28318530718 * hz / kRate;
        return std::cos (w) / (1.0 + std::sin (w));
    };
    const double firstHighPass = (1.0 + kFor (40.0)) / 2.0;
    const double firstLowPass = (1.0 - kFor (5000.0)) / 2.0;
    // 0.5 is the output mix; it is followed by the two all-pass gains, the interpolation weight of
    // the first sample out of the line, and the two filter gains.
    const double expected = 0.5 * 0.71 * 0.71 * (1.0 - fraction) * firstHighPass * firstLowPass;
    EXPECT_NEAR (out.back().l, expected, 1e-12);
}

namespace
{
// The reverb as written out directly: gain and all 24 lengths recomputed every sample.
struct RecomputeEverySample
{
    // Rows 0 to 3 form the left chain and rows 4 to 7 the right chain, as process uses them.
    std::array<Stage, 8> stages { {
        { kStageTable[0][0], kStageTable[0][1], kStageTable[0][2], kStageTable[0][3] },
        { kStageTable[1][0], kStageTable[1][1], kStageTable[1][2], kStageTable[1][3] },
        { kStageTable[2][0], kStageTable[2][1], kStageTable[2][2], kStageTable[2][3] },
        { kStageTable[3][0], kStageTable[3][1], kStageTable[3][2], kStageTable[3][3] },
        { kStageTable[4][0], kStageTable[4][1], kStageTable[4][2], kStageTable[4][3] },
        { kStageTable[5][0], kStageTable[5][1], kStageTable[5][2], kStageTable[5][3] },
        { kStageTable[6][0], kStageTable[6][1], kStageTable[6][2], kStageTable[6][3] },
        { kStageTable[7][0], kStageTable[7][1], kStageTable[7][2], kStageTable[7][3] },
    } };
    // The size smoother feeds the scale in percent, and the fraction smoother feeds the gain as a
    // fraction of 100. The same 1.0 is therefore 1 % for one and 100 % for the other, the starting
    // points the glide test reads.
    AudioDev::Smoothing::SmootherGeneric<double> sizeSmoother { 100.0, 1.0 };
    AudioDev::Smoothing::SmootherGeneric<double> sizeFractionSmoother { 100.0, 1.0 };
    // lastA and lastB hold each chain's last-stage output from the previous sample, which is fed
    // into the other chain's first stage scaled by g.
    double lastA = 0.0, lastB = 0.0, decayTime = 0.0, roomSize = 50.0;

    void init (double rate)
    {
        for (auto& s : stages)
            s.init (rate);
        sizeSmoother.init (rate);
        sizeFractionSmoother.init (rate);
    }
    void setLength (double seconds) { decayTime = seconds; }
    void setRoomSize (double percent) { roomSize = percent; }
    void setDampHi (double hz) { for (auto& s : stages) s.setDampHigh (hz); }
    void setDampLo (double hz) { for (auto& s : stages) s.setDampLow (hz); }
    void setDetuneDepth (double ms) { for (auto& s : stages) s.setDetuneDepth (ms); }
    void setDetuneSpeed (double hz) { for (auto& s : stages) s.setDetuneSpeed (hz); }

    void process (double& l, double& r)
    {
        const double sA = sizeSmoother.process (roomSize);
        const double sB = sizeFractionSmoother.process (roomSize / 100.0);
        // decayTime is in seconds and is multiplied by 1000 here, so the exponent works in
        // milliseconds.
        const double g = std::pow (0.001, 0.2 * std::pow (25.0, sB) * 200.0 / (decayTime * 1000.0));
        const double scale = 0.2 * std::pow (25.0, sA / 100.0);
        for (auto& s : stages)
            s.setScale (scale);

        // The left chain starts from the right chain's previous output and the right chain from
        // the left's, so the tail crosses between channels on every pass.
        const double a0 = stages[0].process (g * lastB + l), b0 = stages[4].process (g * lastA + r);
        const double a1 = stages[1].process (g * a0 + l), b1 = stages[5].process (g * b0 + r);
        // Stage 2 of each side takes the other side's stage-1 output, so both stage-1 results must
        // be computed before this line.
        const double a2 = stages[2].process (g * b1 + l), b2 = stages[6].process (g * a1 + r);
        const double a3 = stages[3].process (g * a2 + l), b3 = stages[7].process (g * b2 + r);
        lastA = a3;
        lastB = b3;
        // Each side's output is half the sum of its four stage outputs, and the dry input enters
        // every stage, not only the first.
        l = 0.5 * (a0 + a1 + a2 + a3);
        r = 0.5 * (b0 + b1 + b2 + b3);
    }
};
} // namespace

// The comparison is bit-exact, so caching the gain and lengths must not change a single rounding
// compared with recomputing them each sample.
TEST_F (ReverbAPLTest, RecomputingOnlyOnChangeGivesTheSameOutputSampleForSample)
{
    RecomputeEverySample reference;
    configureLikeThePlugin (reference);

    // Settings move during the run: size glides both ways, the time jumps, the damping moves.
    struct Change
    {
        int atSample;
        std::function<void (ReverbAPL&, RecomputeEverySample&)> apply;
    };
    const Change changes[] = {
        { 6000, [] (auto& a, auto& b) { a.setRoomSize (85.0); b.setRoomSize (85.0); } },
        { 15000, [] (auto& a, auto& b) { a.setLength (6.0); b.setLength (6.0); } },
        { 24000, [] (auto& a, auto& b) { a.setRoomSize (10.0); b.setRoomSize (10.0); } },
        { 30000, [] (auto& a, auto& b) { a.setDampHi (1500.0); b.setDampHi (1500.0); } },
        { 40000, [] (auto& a, auto& b) { a.setLength (0.7); b.setLength (0.7); } },
    };

    std::size_t nextChange = 0;
    for (int n = 0; n < 2 * kSecond; ++n)
    {
        // Changes are listed in order of atSample, so only the next one needs checking; the final
        // EXPECT confirms that all five were applied.
        if (nextChange < std::size (changes) && changes[nextChange].atSample == n)
            changes[nextChange++].apply (reverb, reference);
        // The input is noise for the first second and silence after, so the tails are compared
        // too.
        const double l = n < kSecond ? noise.next() : 0.0;
        const double r = n < kSecond ? noise.next() : 0.0;
        const auto got = processFrame (reverb, l, r);
        const auto want = processFrame (reference, l, r);
        ASSERT_EQ (got.l, want.l) << "sample " << n;
        ASSERT_EQ (got.r, want.r) << "sample " << n;
    }
    EXPECT_EQ (nextChange, std::size (changes));
}

// At 1 % size with a 10 s time, after two seconds of noise the RMS of each of the next 60 seconds
// must be positive and lower than the second before. The tail must keep decaying without stalling
// or cutting to zero.
TEST_F (ReverbAPLTest, SmallRoomLongTimeDecaysEverySecondAfterNoise)
{
    reverb.setRoomSize (1.0);
    reverb.setLength (10.0);
    const auto during = run (reverb, 2 * kSecond, &noise);
    ASSERT_TRUE (during.allFinite);

    double previous = during.rms;
    for (int second = 1; second <= 60; ++second)
    {
        const auto stats = run (reverb, kSecond, nullptr);
        ASSERT_TRUE (stats.allFinite) << "second " << second;
        ASSERT_GT (stats.rms, 0.0) << "second " << second;
        ASSERT_LT (stats.rms, previous) << "second " << second;
        previous = stats.rms;
    }
}

class ReverbAPLDampingAtLowRates : public ::testing::TestWithParam<double>
{
};

// At 32 and 40 kHz Nyquist is 16 and 20 kHz, so a 20 kHz damping setting is at or above it. The
// output must stay finite and below 10, and it must still fall from the first silent second to the
// last of five more.
TEST_P (ReverbAPLDampingAtLowRates, TwentyKilohertzStaysBounded)
{
    const double rate = GetParam();
    ReverbAPL reverb;
    configureLikeThePlugin (reverb, rate);
    reverb.setDampHi (20000.0);
    reverb.setRoomSize (100.0);
    reverb.setLength (10.0);
    Noise noise;

    const auto during = run (reverb, (int) rate, &noise);
    const auto first = run (reverb, (int) rate, nullptr);
    RunStats last;
    for (int second = 0; second < 5; ++second)
        last = run (reverb, (int) rate, nullptr);

    EXPECT_TRUE (during.allFinite && first.allFinite && last.allFinite);
    EXPECT_LT (std::max ({ during.peak, first.peak, last.peak }), 10.0);
    EXPECT_LT (last.rms, first.rms);
}

INSTANTIATE_TEST_SUITE_P (Rates, ReverbAPLDampingAtLowRates, ::testing::Values (32000.0, 40000.0));

TEST_F (ReverbAPLTest, BadSettingsKeepItFiniteAndInsideItsBuffers)
{
    struct BadSetting
    {
        const char* name;
        std::function<void (ReverbAPL&)> apply;
    };
    const BadSetting settings[] = {
        { "size 0", [] (auto& r) { r.setRoomSize (0.0); } },
        { "size -50", [] (auto& r) { r.setRoomSize (-50.0); } },
        { "size 1e6", [] (auto& r) { r.setRoomSize (1.0e6); } },
        { "size -1e6", [] (auto& r) { r.setRoomSize (-1.0e6); } },
        { "size NaN", [] (auto& r) { r.setRoomSize (kNaN); } },
        { "size inf", [] (auto& r) { r.setRoomSize (kInf); } },
        { "time 0", [] (auto& r) { r.setLength (0.0); } },
        { "time -3", [] (auto& r) { r.setLength (-3.0); } },
        { "time NaN", [] (auto& r) { r.setLength (kNaN); } },
        { "time inf", [] (auto& r) { r.setLength (kInf); } },
        { "depth NaN", [] (auto& r) { r.setDetuneDepth (kNaN); } },
        { "depth 1e9", [] (auto& r) { r.setDetuneDepth (1.0e9); } },
        { "depth -5", [] (auto& r) { r.setDetuneDepth (-5.0); } },
        { "speed NaN", [] (auto& r) { r.setDetuneSpeed (kNaN); } },
        { "speed -3", [] (auto& r) { r.setDetuneSpeed (-3.0); } },
        { "speed 1e9", [] (auto& r) { r.setDetuneSpeed (1.0e9); } },
        { "damp hi NaN", [] (auto& r) { r.setDampHi (kNaN); } },
        { "damp hi -100", [] (auto& r) { r.setDampHi (-100.0); } },
        { "damp hi 0", [] (auto& r) { r.setDampHi (0.0); } },
        { "damp hi 1e9", [] (auto& r) { r.setDampHi (1.0e9); } },
        { "damp lo NaN", [] (auto& r) { r.setDampLo (kNaN); } },
        { "damp lo -100", [] (auto& r) { r.setDampLo (-100.0); } },
        { "damp lo 1e9", [] (auto& r) { r.setDampLo (1.0e9); } },
    };
    // Each bad value is applied to a fresh, configured reverb. The output must then stay finite
    // and below 100, and every delay line's read index must stay inside its buffer. Configuring
    // again with good settings must bring back audible output, with RMS above 1e-3.
    for (const auto& bad : settings)
    {
        ReverbAPL r;
        configureLikeThePlugin (r);
        bad.apply (r);
        const auto stats = run (r, kSecond / 2, &noise);
        EXPECT_TRUE (stats.allFinite) << bad.name;
        EXPECT_LT (stats.peak, 100.0) << bad.name;
        for (int i = 0; i < 8; ++i)
        {
            const auto& line = r.getStage (i).getLine();
            EXPECT_GE (line.readIndex(), 0) << bad.name;
            EXPECT_LT (line.readIndex(), line.length()) << bad.name;
        }

        configureLikeThePlugin (r);
        const auto after = run (r, kSecond / 2, &noise);
        EXPECT_TRUE (after.allFinite) << bad.name;
        EXPECT_GT (after.rms, 1e-3) << bad.name << ": good settings bring it back";
    }
}

TEST (ReverbAPL, IsSilentUntilPrepared)
{
    // Without init no output is produced, even with a length set.
    ReverbAPL reverb;
    reverb.setLength (2.5);
    const auto out = processFrame (reverb, 0.5, -0.5);
    EXPECT_EQ (out.l, 0.0);
    EXPECT_EQ (out.r, 0.0);
}

TEST_F (ReverbAPLTest, UnusableSampleRatesAreIgnored)
{
    // Each of these rates, from zero and NaN to 100 Hz and 1e9 Hz, must leave the lines at 48 kHz,
    // as checked on stage 7's line and its second all-pass's line. The reverb must also still
    // sound.
    const double rates[] = { 0.0, -kRate, kNaN, kInf, 100.0, 1.0e9 };
    for (double rate : rates)
    {
        reverb.init (rate);
        EXPECT_EQ (reverb.getStage (7).getLine().sampleRate(), kRate) << rate;
        EXPECT_EQ (reverb.getStage (7).getAllPass2().getLine().sampleRate(), kRate) << rate;
        const auto stats = run (reverb, kSecond / 4, &noise);
        EXPECT_TRUE (stats.allFinite) << rate;
        EXPECT_GT (stats.rms, 1e-3) << rate;
    }

    ReverbAPL fresh;
    fresh.init (kNaN);
    // A reverb never given a usable rate reads 44100.
    EXPECT_EQ (fresh.getStage (0).getLine().sampleRate(), 44100.0);
}

TEST_F (ReverbAPLTest, NonFiniteInputCountsAsSilence)
{
    const double bad[] = { kNaN, kInf, -kInf };
    for (double value : bad)
    {
        for (bool left : { true, false })
        {
            ReverbAPL withBad, withSilence;
            configureLikeThePlugin (withBad);
            configureLikeThePlugin (withSilence);
            Noise source;
            for (int n = 0; n < kSecond; ++n)
            {
                double l = source.next(), r = source.next();
                double l0 = l, r0 = r;
                // For the whole second, the run with a bad sample at frame 1000 in one channel
                // must match exactly the run with 0.0 there, so a non-finite sample leaves no
                // trace.
                if (n == 1000)
                {
                    (left ? l : r) = value;
                    (left ? l0 : r0) = 0.0;
                }
                const auto got = processFrame (withBad, l, r);
                const auto want = processFrame (withSilence, l0, r0);
                ASSERT_EQ (got.l, want.l) << value << " at sample " << n;
                ASSERT_EQ (got.r, want.r) << value << " at sample " << n;
            }
        }
    }
}

TEST_F (ReverbAPLTest, OverflowingInputRestartsTheTailInsteadOfStickingOnNaN)
{
    // With the damping wide open the filters' own sums overflow.
    reverb.setDampLo (1.0);
    // Dampings of 1 Hz and 1e9 Hz with inputs at the largest double push the filters past the
    // double range. Outputs must stay finite, and some frames must be exactly zero on both sides,
    // which are counted as restarts. Normal noise afterwards must sound again.
    reverb.setDampHi (1.0e9);
    run (reverb, kSecond / 4, &noise);
    const double huge = std::numeric_limits<double>::max();
    bool allFinite = true;
    int restarts = 0;
    for (int n = 0; n < kSecond / 10; ++n)
    {
        const auto out = processFrame (reverb, huge, -huge);
        allFinite = allFinite && std::isfinite (out.l) && std::isfinite (out.r);
        restarts += out.l == 0.0 && out.r == 0.0;
    }
    EXPECT_TRUE (allFinite);
    EXPECT_GT (restarts, 0);
    const auto after = run (reverb, kSecond, &noise);
    EXPECT_TRUE (after.allFinite);
    EXPECT_GT (after.rms, 1e-3);
}

TEST_F (ReverbAPLTest, ClearingOrPreparingAgainForgetsTheTail)
{
    const std::function<void (ReverbAPL&)> forget[] = {
        [] (ReverbAPL& r) { r.clear(); },
        [] (ReverbAPL& r) { r.init (kRate); },
        [] (ReverbAPL& r) { r.init (96000.0); },
    };
    // Each way of forgetting runs after half a second of noise. The following second of silence
    // must be exactly zero, while the gain keeps its 50 %, 2.5 s value.
    for (const auto& f : forget)
    {
        ReverbAPL r;
        configureLikeThePlugin (r);
        run (r, kSecond / 2, &noise);
        f (r);
        const auto tail = run (r, kSecond, nullptr);
        EXPECT_EQ (tail.peak, 0.0);
        EXPECT_NEAR (r.getLoopGain(), 0.57544, 1e-5) << "settings and smoothers stay";
    }
}

TEST_F (ReverbAPLTest, RunsOfSamplesGiveTheSameOutputAsOneSampleAtATime)
{
    ReverbAPL inRuns;
    configureLikeThePlugin (inRuns);

    // Run lengths around the internal stretch and a stage's whole delay; settings change between
    // runs: a size glide, a size whose lines have no whole delay, a time jump, positions without
    // dry input or output, and input that overflows the wide-open damping part way through a
    // run, then bad samples.
    struct Step
    {
        int frames;
        std::function<void (ReverbAPL&)> before;
        int overflowingFrames = 0; // frames at full scale, from the 50th on
    };
    const double huge = std::numeric_limits<double>::max();
    const Step steps[] = {
        { kSecond, {} },
        { 700, [] (auto& r) { r.setRoomSize (85.0); } },
        { 9000, {} },
        { 513, [] (auto& r) { r.setLength (6.0); } },
        { 1500, [] (auto& r) { r.setInject (0, false); r.setInject (2, false); r.setTap (1, false); } },
        { 1500, [] (auto& r) { r.setInject (0, true); r.setInject (2, true); r.setTap (1, true); } },
        { 2000, [] (auto& r) { r.setRoomSize (-80.0); } },
        { 7000, [] (auto& r) { r.setRoomSize (10.0); } },
        { 3000, [] (auto& r) { r.setDampLo (1.0); r.setDampHi (1.0e9); } },
        { 900, {}, 500 },
        { kSecond / 2, [] (auto& r) { r.setDampLo (40.0); r.setDampHi (5000.0); } },
    };
    // nextLength is never reset, so run lengths keep cycling across steps and run boundaries fall
    // at different places in each step.
    const int runLengths[] = { 128, 1, 300, 37, 129, 64 };

    std::vector<double> l, r;
    std::size_t nextLength = 0;
    int restarts = 0;
    for (const auto& step : steps)
    {
        if (step.before)
        {
            step.before (reverb);
            step.before (inRuns);
        }
        l.resize ((std::size_t) step.frames);
        r.resize ((std::size_t) step.frames);
        for (int n = 0; n < step.frames; ++n)
        {
            // In the 900-frame step, frames 50 to 549 are at full scale; elsewhere the right
            // channel gets NaN whenever n % 997 == 5.
            const bool overflowing = n >= 50 && n < 50 + step.overflowingFrames;
            l[(std::size_t) n] = overflowing ? huge : noise.next();
            r[(std::size_t) n] = overflowing ? -huge : (n % 997 == 5 ? kNaN : noise.next());
        }

        // wantL and wantR are processed a sample at a time by the fixture's reverb, while l and r
        // are processed in runs by inRuns, both from the same input.
        auto wantL = l, wantR = r;
        for (std::size_t n = 0; n < wantL.size(); ++n)
            reverb.process (wantL[n], wantR[n]);
        for (int start = 0; start < step.frames;)
        {
            const int length = std::min (runLengths[nextLength++ % std::size (runLengths)], step.frames - start);
            inRuns.process (l.data() + start, r.data() + start, length);
            start += length;
        }
        for (std::size_t n = 0; n < l.size(); ++n)
        {
            ASSERT_EQ (l[n], wantL[n]) << "sample " << n << " of a run of " << step.frames;
            ASSERT_EQ (r[n], wantR[n]) << "sample " << n << " of a run of " << step.frames;
            // Frames where both outputs are exactly zero count as restarts only in steps that have
            // overflowing frames.
            restarts += step.overflowingFrames > 0 && l[n] == 0.0 && r[n] == 0.0;
        }
    }
    EXPECT_GT (restarts, 0) << "the overflow must restart the tail inside a run";
}
