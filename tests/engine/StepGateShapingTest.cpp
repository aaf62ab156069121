// What the playing step does to the signal: volume levels, the step low-pass, fades and trim.
#include "tests/engine/SignalMeasure.h"
#include "tests/engine/StepGateTestSupport.h"

namespace
{
constexpr int kStepSamples = 6000;       // 1/16 at 120 BPM, 48 kHz
constexpr int kLoopSamples = kSteps * kStepSamples;
constexpr int kOneMs = 48;
constexpr float kLevel = 0.5f;           // constantInput

struct GatedProcessor : ::testing::Test
{
    GatedProcessor()
    {
        f.isolate();
        f.set ("pre_post_sequencer", 1); // "Post": the gate's edges reach the output unfiltered
        f.set ("rhythm_step_size", 3);
        restartSong (f);
    }

    /** Steady level in dB of a sine through the gate once every step carries `filter` and `volume`. */
    double steadyDb (double hz, int filter, int volume)
    {
        setOnEveryStep (f, "filter_", [=] (int) { return filter; });
        setOnEveryStep (f, "volume_", [=] (int) { return volume; });
        const auto input = sineAt (hz, 0.5, f.sampleRate);
        f.render (48000, input); // envelopes and start-up fades settle
        const auto out = f.render (7680, input); // whole periods of 500 Hz and 312.5 Hz
        return toDb (rmsOf ([&] (int i) { return out.getSample (0, i); }, 0, out.getNumSamples()));
    }

    /** First sample from `from` on whose level crosses `threshold` (falling when `falling`). */
    static int crossing (const juce::AudioBuffer<float>& out, int from, float threshold, bool falling)
    {
        for (int i = from; i < out.getNumSamples(); ++i)
            if ((out.getSample (0, i) < threshold) == falling)
                return i;
        return -1;
    }

    ProcessorFixture f;
};
} // namespace

TEST_F (GatedProcessor, VolumeLevelsAreSixDecibelsApart)
{
    struct Case { int volume; double db; };
    const Case cases[] = { { 2, -6.02 }, { 1, -12.04 }, { 0, -18.06 } };

    const double high = steadyDb (500.0, 3, 3);
    for (const auto& c : cases)
        EXPECT_NEAR (steadyDb (500.0, 3, c.volume) - high, c.db, 0.01) << c.volume;
}

TEST_F (GatedProcessor, LowestStepFilterIsDownThreeAndAHalfDecibelsAtItsCutoff)
{
    const double open = steadyDb (312.5, 3, 3);
    EXPECT_NEAR (steadyDb (312.5, 0, 3) - open, -3.52, 0.02);
}

TEST_F (GatedProcessor, ZeroFadesStillGlideOverOneMillisecond)
{
    f.set ("rhythm_attack", 0);
    f.set ("rhythm_release", 0);
    setOnEveryStep (f, "power_", [] (int step) { return step % 2 == 0; });
    const auto out = f.render (3 * kStepSamples, constantInput);

    const int close = crossing (out, kStepSamples - 10, 0.998f * kLevel, true);
    EXPECT_NEAR (close, kStepSamples, 1);
    EXPECT_GT (out.getSample (0, close), 0.8f * kLevel);                  // no jump to silence
    EXPECT_LT (out.getSample (0, close + kOneMs), 0.011f * kLevel);        // 99 % after 1 ms
    for (int i = close; i < close + kOneMs; ++i)
        ASSERT_LE (out.getSample (0, i + 1), out.getSample (0, i)) << i;

    const int open = crossing (out, 2 * kStepSamples - 10, 0.001f * kLevel, false);
    EXPECT_NEAR (open, 2 * kStepSamples, 1);
    EXPECT_LT (out.getSample (0, open), 0.2f * kLevel);                   // no jump to full level
    EXPECT_GT (out.getSample (0, open + kOneMs), 0.989f * kLevel);
}

TEST_F (GatedProcessor, HalfTrimTwiceAStepGivesTwoEqualPulsesPerStep)
{
    f.set ("rhythm_attack", 0);
    f.set ("rhythm_release", 0);
    f.set ("rhythm_trim", 50);
    f.set ("rhythm_trim_mult", 1); // "2x"
    f.render (kLoopSamples, constantInput);
    const auto out = f.render (kLoopSamples + kStepSamples / 2, constantInput); // one loop and one pulse

    // From inside the loop's first pulse to inside the next loop's first pulse.
    int pulses = 0;
    for (int from = crossing (out, kStepSamples / 8, 0.5f * kLevel, true); from >= 0;)
    {
        const int rise = crossing (out, from, 0.5f * kLevel, false);
        const int fall = rise < 0 ? -1 : crossing (out, rise, 0.5f * kLevel, true);
        if (fall < 0)
            break;
        EXPECT_NEAR (fall - rise, kStepSamples / 4, 2) << "pulse " << pulses;
        ++pulses;
        from = fall;
    }
    EXPECT_EQ (pulses, 2 * kSteps);
}
