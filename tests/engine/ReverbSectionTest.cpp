// The reverb section in the real chain: stereo width, and a tail that stays finite and dies away at
// any setting and sample rate.
#include "tests/engine/WetSectionFixture.h"

#include "engine/ReverbSection.h"

#include <functional>
#include <random>

namespace
{
/** Wet only: the reverb at full mix with the lock off. */
Settings reverbOnly (Settings extra)
{
    Settings s { { "reverb_power", 1 }, { "reverb_mix", 100 }, { "reverb_mix_lock", 0 } };
    s.insert (s.end(), extra.begin(), extra.end());
    return s;
}

double rmsOf (const juce::AudioBuffer<float>& b, int start, int count)
{
    return std::hypot (b.getRMSLevel (0, start, count), b.getRMSLevel (1, start, count)) / std::sqrt (2.0);
}
} // namespace

TEST (ReverbSection, WidthZeroGivesTheSameSignalOnBothSides)
{
    for (float width : { 0.0f, 100.0f })
    {
        auto f = isolatedChain (reverbOnly ({ { "reverb_width", width } }));
        const auto out = f->render (44100, noiseInput);
        const bool mono = firstDifference (channelOf (out, 0), channelOf (out, 1)) == -1;
        EXPECT_EQ (mono, width == 0.0f) << width;
        EXPECT_GT (peakOf (out), 0.05f);
    }
}

TEST (ReverbSection, TailAfterNoiseIsFiniteAndFalls)
{
    struct Case { double rate; float time, size, damp; };
    const Case cases[] = {
        { 44100, 2.5f, 50, 5000 },
        { 44100, 10, 100, 20000 }, // the longest tail, undamped
        { 44100, 0.1f, 1, 20000 },
        { 32000, 10, 100, 20000 }, // a damping above Nyquist is held below it
        { 40000, 10, 100, 20000 }, // exactly at Nyquist
    };
    for (const auto& c : cases)
    {
        auto f = isolatedChain (reverbOnly ({ { "reverb_time", c.time }, { "reverb_size", c.size }, { "reverb_damp", c.damp } }), c.rate);
        const auto driven = f->render ((int) c.rate, noiseInput);
        const auto tail = f->renderSilence ((int) c.rate * 4);
        ASSERT_TRUE (allFinite (driven) && allFinite (tail)) << c.rate << " " << c.time;
        EXPECT_LT (peakOf (driven), 4.0f);

        // Half-second windows from the end of the input on: each quieter than the one before.
        const int window = (int) c.rate / 2;
        const double first = rmsOf (tail, 0, window);
        double previous = first;
        for (int start = window; start < tail.getNumSamples(); start += window)
        {
            const auto level = rmsOf (tail, start, window);
            EXPECT_TRUE (level < previous || level == 0.0) << c.rate << " " << c.time << " at " << start;
            previous = level;
        }
        EXPECT_LT (previous, 0.5 * first) << c.rate << " " << c.time;
    }
}

TEST (ReverbSection, RunsOfFramesGiveTheSameOutputAsOneFrameAtATime)
{
    ReverbSection single, inRuns;
    for (auto* section : { &single, &inRuns })
    {
        section->init (44100.0);
        section->setTime (3.0f);
        section->setWidth (40.0f);
        section->setFreqStart (9000.0f);
        section->setFreqEnd (150.0f);
    }

    // Between runs: the width glides, the power goes off and on, the lock and the size move.
    const std::function<void (ReverbSection&)> changes[] = {
        [] (auto& s) { s.setWidth (0.0f); },   [] (auto& s) { s.setPower (false); },
        [] (auto& s) { s.setPower (true); },   [] (auto& s) { s.setMixLock (1.0f); },
        [] (auto& s) { s.setSize (90.0f); },   [] (auto& s) { s.setMixPercent (60.0f); },
    };
    const int runLengths[] = { 512, 1, 128, 300, 77, 129 };
    std::mt19937 gen (3);
    std::uniform_real_distribution<double> dist (-0.5, 0.5);
    std::size_t change = 0;
    for (int frame = 0, run = 0; frame < 4 * 44100; ++run)
    {
        if (run % 40 == 39)
        {
            changes[change % std::size (changes)](single);
            changes[change++ % std::size (changes)](inRuns);
        }
        const int length = runLengths[(std::size_t) run % std::size (runLengths)];
        std::vector<double> left ((std::size_t) length), right ((std::size_t) length);
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            left[i] = dist (gen);
            right[i] = dist (gen);
        }
        auto wantLeft = left, wantRight = right;
        for (std::size_t i = 0; i < left.size(); ++i)
            single.process (wantLeft[i], wantRight[i], false);
        inRuns.process (left.data(), right.data(), length);
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_EQ (left[i], wantLeft[i]) << "frame " << frame + (int) i;
            ASSERT_EQ (right[i], wantRight[i]) << "frame " << frame + (int) i;
        }
        frame += length;
    }
    EXPECT_GE (change, std::size (changes)) << "every change came at least once";
}
