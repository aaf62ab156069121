/*
 * Tests the stereo synced delay with filtered feedback, ping-pong and an input fade. The
 * StereoEcho fixture holds the vibratos still and waits for the input fade to reach 1, so an
 * impulse fed through run echoes at exactly one line length with its own value: 22050 samples at
 * 44.1 kHz. Its tests check that the feedback filters touch only repeats, that ping-pong moves
 * each repeat to the other side, and that clear and bad samples leave silence. The free tests
 * cover the fade from a fresh start, stability at 0.99 feedback for a minute, and what init keeps,
 * resizes and clamps.
 */
#include "audiodev/DelaySyncedStereoDampened.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace AudioDev::Delay;

namespace
{
// A stereo echo whose vibratos stand still and whose input fade has settled, so
// every echo shows up at the line's length with the input's own value.
class StereoEcho : public ::testing::Test
{
protected:
    static constexpr double kRate = 44100.0;
    // 500 ms at 44.1 kHz, the echo time the unit's untouched tempo and note give in these tests.
    static constexpr int kQuarterAt120 = 22050;

    void SetUp() override
    {
        unit.init (kRate);
        // The vibratos are zeroed before the fade settles, so no sample is read from a moving
        // position.
        unit.vibratoLeft.amount = 0.0;
        unit.vibratoRight.amount = 0.0;
        settleInputFade();
    }

    // The 20 ms fade lands exactly on 1 within a few thousand samples; a second is plenty, and a
    // fade that never lands fails here instead of hanging.
    void settleInputFade()
    {
        // Runs silence one sample at a time and stops as soon as the fade reads exactly 1, or
        // after 44100 samples.
        for (int n = 0; n < (int) kRate && unit.inputFade.current != 1.0; ++n)
            run (1, 0.0, 0.0);
        ASSERT_EQ (unit.inputFade.current, 1.0) << "the input fade never settled";
    }

    struct Output
    {
        std::vector<double> left, right;
    };

    // Feeds an impulse of (l, r) followed by silence.
    Output run (int samples, double l, double r)
    {
        Output out;
        for (int n = 0; n < samples; ++n)
        {
            // Only the first sample carries (l, r), so any later nonzero output is an echo.
            double a = n == 0 ? l : 0.0, b = n == 0 ? r : 0.0;
            unit.process (a, b);
            out.left.push_back (a);
            out.right.push_back (b);
        }
        return out;
    }

    DelaySyncedStereoDampened<5000> unit;
};

// Largest magnitude within 50 samples either side of centre, since a filtered repeat is smeared in
// time and one sample could miss its peak. centre must lie at least 50 samples inside x.
double peakAround (const std::vector<double>& x, int centre)
{
    double peak = 0.0;
    for (int n = centre - 50; n <= centre + 50; ++n)
        peak = std::max (peak, std::abs (x[(std::size_t) n]));
    return peak;
}
} // namespace

TEST_F (StereoEcho, WithoutFeedbackGivesOneUnfilteredEcho)
{
    // No feedback is set, and only the first echo is expected; the 500 Hz low-pass must leave it
    // exactly 1.0 and −0.5.
    unit.feedbackLowPass.setFrequency (500.0);
    const auto out = run (3 * kQuarterAt120 + 10, 1.0, -0.5);
    EXPECT_DOUBLE_EQ (out.left[kQuarterAt120], 1.0);
    EXPECT_DOUBLE_EQ (out.right[kQuarterAt120], -0.5);
    for (int n = 0; n < (int) out.left.size(); ++n)
        if (n != kQuarterAt120)
            ASSERT_EQ (out.left[(std::size_t) n], 0.0) << n;
}

TEST_F (StereoEcho, PingPongSendsEachEchoToTheOtherSide)
{
    unit.dampen = false; // exact repeats
    unit.left.feedback = unit.right.feedback = 0.5;
    // Left impulse at 0.5 feedback: without ping-pong the second and third echoes stay left at 0.5
    // and 0.25; with it the second crosses right and the third returns left.
    const struct { bool pingPong; double left2, right2, left3; } cases[] = {
        { false, 0.5, 0.0, 0.25 },
        { true, 0.0, 0.5, 0.25 },
    };
    for (const auto& c : cases)
    {
        // clear drops the input fade to 0, so it must settle again before the next impulse.
        unit.clear();
        settleInputFade();
        unit.pingPong = c.pingPong;
        const auto out = run (3 * kQuarterAt120 + 1, 1.0, 0.0);
        EXPECT_DOUBLE_EQ (out.left[kQuarterAt120], 1.0) << c.pingPong;
        EXPECT_DOUBLE_EQ (out.right[kQuarterAt120], 0.0);
        EXPECT_DOUBLE_EQ (out.left[2 * kQuarterAt120], c.left2);
        EXPECT_DOUBLE_EQ (out.right[2 * kQuarterAt120], c.right2);
        EXPECT_DOUBLE_EQ (out.left[3 * kQuarterAt120], c.left3);
    }
}

TEST_F (StereoEcho, DampingShapesOnlyWhatIsFedBack)
{
    unit.left.feedback = 0.99;
    unit.feedbackLowPass.setFrequency (1000.0);
    // The first echo is unfiltered at 1.0. The second has passed once through the 1 kHz low-pass,
    // so the click it carries must fall below 0.2 yet stay above 0.01.
    const auto out = run (2 * kQuarterAt120 + 100, 1.0, 0.0);
    EXPECT_DOUBLE_EQ (out.left[kQuarterAt120], 1.0);
    EXPECT_LT (peakAround (out.left, 2 * kQuarterAt120), 0.2) << "a click fed back through a 1 kHz low-pass";
    EXPECT_GT (peakAround (out.left, 2 * kQuarterAt120), 0.01);
}

TEST_F (StereoEcho, AtTenBpmADottedQuarterEchoesAfterFiveSeconds)
{
    unit.left.setBpm (10.0);
    unit.left.setFeel (dotted);
    // At 10 bpm a dotted quarter would be 9000 ms; the line holds it at 5000 ms, 220500 samples.
    const int fiveSeconds = int (5 * kRate);
    const auto out = run (fiveSeconds + 2, 1.0, 0.0);
    EXPECT_DOUBLE_EQ (out.left[(std::size_t) fiveSeconds], 1.0);
}

TEST_F (StereoEcho, ClearSilencesTheEchoesAndFadesTheInputInAgain)
{
    unit.left.feedback = unit.right.feedback = 0.9;
    // Half a quarter in, echoes are queued but not yet heard.
    run (kQuarterAt120 / 2, 1.0, 1.0);
    unit.clear();
    EXPECT_EQ (unit.inputFade.current, 0.0);
    EXPECT_EQ (unit.inputFade.previous, 1.0);
    // After clear, the largest left sample over three echo periods must be 0, however much was
    // queued.
    const auto out = run (3 * kQuarterAt120, 0.0, 0.0);
    EXPECT_EQ (*std::max_element (out.left.begin(), out.left.end()), 0.0);
}

TEST_F (StereoEcho, BadInputSamplesNeverLeaveTheLoopStuck)
{
    unit.left.feedback = unit.right.feedback = 0.99;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // NaN and infinity go in one sample before the impulse, so their echo would land at
    // kQuarterAt120 − 1 of the run.
    double a = nan, b = inf;
    unit.process (a, b);
    const auto out = run (2 * kQuarterAt120 + 100, 1.0, 1.0);
    for (std::size_t n = 0; n < out.left.size(); ++n)
        ASSERT_TRUE (std::isfinite (out.left[n]) && std::isfinite (out.right[n])) << n;
    EXPECT_NEAR (out.left[kQuarterAt120 - 1], 0.0, 1e-12) << "the bad samples echo as silence";
    EXPECT_DOUBLE_EQ (out.left[kQuarterAt120], 1.0);
}

TEST (StereoEchoFade, TheFirstTwentyMsOfInputFadeInFromZero)
{
    DelaySyncedStereoDampened<5000> unit;
    unit.init (48000.0);
    unit.vibratoLeft.amount = 0.0;
    // 500 ms at 48 kHz. Only the left output is checked, so only the left vibrato is stilled.
    const int echoAt = 24000;
    std::vector<double> out;
    for (int n = 0; n < echoAt + 1000; ++n)
    {
        double l = 1.0, r = 1.0;
        unit.process (l, r);
        out.push_back (l);
    }
    // Constant input of 1 makes the echo trace the fade: 0 before the echo, under 0.01 on its
    // first sample, and 0.99 only after 960 samples, 20 ms at 48 kHz.
    EXPECT_EQ (out[echoAt - 1], 0.0);
    EXPECT_LT (out[echoAt], 0.01) << "the first sample is scaled by one fade step";
    EXPECT_LT (out[echoAt + 958], 0.99);
    EXPECT_GE (out[echoAt + 960], 0.99) << "99 % after 20 ms";
}

TEST (StereoEchoFeedback, NinetyNinePercentStaysBoundedForAMinute)
{
    constexpr double kRate = 48000.0;
    // One case dampens without ping-pong, the other ping-pongs without dampening; both use 0.99
    // feedback on each side, with the left line on an eighth note.
    const struct { bool dampen, pingPong; } cases[] = { { true, false }, { false, true } };
    for (const auto& c : cases)
    {
        DelaySyncedStereoDampened<5000> unit;
        unit.init (kRate);
        unit.dampen = c.dampen;
        unit.pingPong = c.pingPong;
        unit.left.feedback = unit.right.feedback = 0.99;
        unit.left.setNoteValue (eighthNote);

        // A fixed seed, so every run feeds the same noise.
        std::mt19937 noise (7);
        std::uniform_real_distribution<double> sample (-1.0, 1.0);
        double peak = 0.0;
        for (int n = 0; n < int (60 * kRate); ++n)
        {
            // Full-scale noise throughout: echoes pile up to at most 1 / (1 − 0.99).
            double l = sample (noise), r = sample (noise);
            unit.process (l, r);
            peak = std::max ({ peak, std::abs (l), std::abs (r) });
            if (! std::isfinite (l) || ! std::isfinite (r))
                FAIL() << "not finite at " << n;
        }
        // 1 / (1 − 0.99) = 100 is the ceiling for inputs no larger than 1 in magnitude.
        EXPECT_LT (peak, 100.0) << c.dampen << " " << c.pingPong;
    }
}

TEST (StereoEchoInit, KeepsSettingsAndPhasesAndReallocatesTheLines)
{
    DelaySyncedStereoDampened<5000> unit;
    unit.init (44100.0);
    unit.left.setBpm (90.0);
    unit.right.feedback = 0.3;
    unit.feedbackLowPass.setFrequency (3000.0);
    for (int n = 0; n < 5000; ++n)
    {
        double l = 0.1, r = 0.1;
        unit.process (l, r);
    }
    // Vibrato phase and fade level after 5000 samples, which init must keep.
    const double phase = unit.vibratoRight.lfo.phase, fade = unit.inputFade.current;
    // The new rate gives 5000 ms × 32 = 160000 samples plus one per line, with writing restarted
    // at index 0.
    unit.init (32000.0);
    EXPECT_EQ (unit.left.getBpm(), 90.0);
    EXPECT_EQ (unit.right.feedback, 0.3);
    EXPECT_EQ (unit.feedbackLowPass.frequency, 3000.0);
    EXPECT_EQ (unit.vibratoRight.lfo.phase, phase);
    EXPECT_EQ (unit.inputFade.current, fade);
    EXPECT_EQ (unit.left.buffer().length(), 160001);
    EXPECT_EQ (unit.left.buffer().writeIndex(), 0);
}

TEST (StereoEchoInit, HoldsTheDampFrequencyBelowHalfTheRate)
{
    DelaySyncedStereoDampened<5000> unit;
    unit.init (32000.0);
    // At 32 kHz half the rate is 16000 Hz, and the low-pass is held 1 Hz below it. The high-pass
    // stays at 20 Hz, and the right vibrato starts a quarter cycle from the left.
    EXPECT_EQ (unit.feedbackLowPass.frequency, 15999.0);
    EXPECT_EQ (unit.feedbackHighPass.frequency, 20.0);
    EXPECT_EQ (unit.vibratoRight.lfo.phaseOffset, 0.25);
    EXPECT_EQ (unit.vibratoLeft.lfo.phaseOffset, 0.0);
}
