// The delay section: echo times from note, feel and tempo, feedback and damping, in the real chain
// and alone.
#include "engine/DelaySection.h"
#include "tests/engine/WetSectionFixture.h"

namespace
{
constexpr double kRate = 44100.0;
constexpr int kLongestEchoSamples = 220500; // 5000 ms

Settings echoOnly (float timeChoice)
{
    return { { "delay_power", 1 }, { "delay_time", timeChoice }, { "delay_detune", 0 }, { "delay_feedback", 0 },
             { "delay_mix", 100 }, { "delay_mix_lock", 1 } };
}

/** The section alone at 44.1 kHz: no detune, no feedback, dry at unity plus all of the echo. */
struct DelayAlone
{
    DelayAlone()
    {
        delay.init (kRate);
        delay.setTime (1); // "1/4"
        delay.setDetune (0);
        delay.setMixPercent (100);
        delay.setMixLock (1);
        for (int i = 0; i < 44100; ++i)
            step (0.0);
    }

    double step (double in)
    {
        double l = in, r = in;
        delay.process (l, r, false);
        return l;
    }

    /** Samples from an impulse to the first output that is not the dry input; -1 for none. */
    int echoOnset (int within)
    {
        for (int i = 0; i < within; ++i)
        {
            const double in = i == 0 ? 1.0 : 0.0;
            if (step (in) != in)
                return i;
        }
        return -1;
    }

    DelaySection delay;
};
} // namespace

TEST (DelaySection, EchoComesAfterTheNoteAtTheHostTempo)
{
    struct Case { double bpm; float choice; int samples; };
    const Case cases[] = {
        { 120, 1, 22050 },  // "1/4": 500 ms
        { 120, 4, 11025 },  // "1/8"
        { 120, 0, 33075 },  // "1/4."
        { 120, 5, 7350 },   // "1/8t": 166.67 ms
        { 120, 6, 8268 },   // "1/16.": 187.5 ms, 8268.75 samples
        { 40, 0, 99225 },   // 2250 ms
        { 10, 0, kLongestEchoSamples }, // 9000 ms, cut to 5000
    };
    for (const auto& c : cases)
    {
        auto reference = isolatedChain ({}, kRate, c.bpm);
        auto chain = isolatedChain (echoOnly (c.choice), kRate, c.bpm);
        const auto onset = firstDifference (impulseResponse (*chain, c.samples + 64), impulseResponse (*reference, c.samples + 64));
        EXPECT_EQ (onset, c.samples) << c.bpm << " BPM, choice " << c.choice;
    }
}

TEST (DelaySection, TempoExtremesKeepTheReadPositionInsideTheLines)
{
    struct Case { double bpm; int onset; };
    const Case cases[] = {
        { 1e-3, kLongestEchoSamples },
        { 1e-300, kLongestEchoSamples },
        { 1e6, 2 },       // 2.646 samples
        { 3.4e38, 1 },    // under a sample: the last sample, at a vanishing weight
        { 0.0, 22050 },   // not a tempo: 120 BPM stays
        { -120.0, 22050 },
        { std::numeric_limits<double>::quiet_NaN(), 22050 },
        { std::numeric_limits<double>::infinity(), 22050 },
    };
    for (const auto& c : cases)
    {
        DelayAlone alone;
        alone.delay.setBpm (c.bpm);
        EXPECT_EQ (alone.echoOnset (kLongestEchoSamples + 16), c.onset) << c.bpm;
        for (const auto* line : { &alone.delay.getEchoUnit().left, &alone.delay.getEchoUnit().right })
        {
            const auto& buffer = line->buffer();
            EXPECT_GE (buffer.readIndex(), 0);
            EXPECT_LT (buffer.readIndex(), buffer.length());
        }
    }
}

TEST (DelaySection, TimeChoicesSetNoteAndFeel)
{
    struct Case { float choice; double ms; };
    const Case cases[] = {
        { 0, 750 }, { 1, 500 }, { 2, 1000.0 / 3 }, { 3, 375 }, { 4, 250 }, { 5, 500.0 / 3 },
        { 6, 187.5 }, { 7, 125 }, { 8, 250.0 / 3 },
        { 8.9f, 250.0 / 3 }, { -0.5f, 750 },              // truncated toward zero
        { 9, 125 }, { -1, 125 }, { std::nanf (""), 125 }, // no choice: "1/16" stays
    };
    for (const auto& c : cases)
    {
        DelaySection delay;
        delay.setTime (7);
        delay.setTime (c.choice);
        EXPECT_NEAR (delay.getEchoUnit().left.getLengthMs(), c.ms, 1e-9) << c.choice;
        EXPECT_NEAR (delay.getEchoUnit().right.getLengthMs(), c.ms, 1e-9) << c.choice;
    }
}

TEST (DelaySection, DampIsHeldBelowNyquistAndComesBackAtAHigherRate)
{
    struct Case { double rate; double hz; };
    const Case cases[] = { { 32000, 15999 }, { 40000, 19999 }, { 44100, 20000 }, { 32000, 15999 }, { 96000, 20000 } };

    DelaySection delay;
    delay.setDamp (20000);
    for (const auto& c : cases)
    {
        delay.init (c.rate);
        EXPECT_EQ (delay.getEchoUnit().feedbackLowPass.frequency, c.hz) << c.rate;
    }
}

TEST (DelaySection, FeedbackAt99PercentStaysBoundedForAMinute)
{
    // The shortest echo circulates most often; the least damping lets most of it back.
    auto f = isolatedChain ({ { "delay_power", 1 }, { "delay_time", 8 }, { "delay_feedback", 99 }, { "delay_damp", 20000 },
                              { "delay_mix", 100 }, { "delay_mix_lock", 1 } });
    const auto driven = f->render ((int) kRate * 50, noiseInput);
    ASSERT_TRUE (allFinite (driven));
    // Even a tone on every echo could rise no higher than 1 / (1 - 0.99) times the input.
    EXPECT_LT (peakOf (driven), 0.5f * 100.0f);

    const auto tail = f->renderSilence ((int) kRate * 10);
    ASSERT_TRUE (allFinite (tail));
    // 0.99 per 83 ms and the filters' losses: well under half in ten seconds.
    EXPECT_LT (peakOf (tail, tail.getNumSamples() - (int) kRate), 0.5f * peakOf (tail, 0, (int) kRate));
}
