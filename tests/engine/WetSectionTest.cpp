// What the delay and the reverb share: the wet mix with its lock, exact pass-through when off, and
// forgetting their memories when the Pre/Post order switches.
#include "engine/DelaySection.h"
#include "engine/ReverbSection.h"
#include "tests/engine/SignalMeasure.h"
#include "tests/engine/WetSectionFixture.h"

namespace
{
/** One wet section as the chain sees it, and where its impulse response is dry or wet. */
struct WetSection
{
    const char* name;
    Settings settings;   // everything the section needs, its power and mix apart
    int dryUntil;        // no wet signal before this sample
    int wetFrom;         // plenty of it from here on
    Settings longMemory; // settings that keep the wet signal going for seconds
};

// 120 BPM, "1/4": the echo starts at 22050 samples. The reverb's shortest stage line is 49.7 ms.
const WetSection kSections[] = {
    { "delay", { { "delay_time", 1 }, { "delay_detune", 0 }, { "delay_feedback", 0 } }, 22050, 22050, { { "delay_feedback", 90 } } },
    { "reverb", { { "reverb_time", 2.5f }, { "reverb_size", 50 } }, 2190, 4000, { { "reverb_time", 10 }, { "reverb_size", 100 } } },
};

struct WetSectionTest : ::testing::TestWithParam<WetSection>
{
    juce::String id (const char* suffix) const { return juce::String (GetParam().name) + suffix; }

    std::unique_ptr<ProcessorFixture> chain (bool on, float mix = 100, bool lock = true, Settings extra = {})
    {
        Settings s = GetParam().settings;
        s.insert (s.end(), { { id ("_power"), on ? 1.0f : 0.0f }, { id ("_mix"), mix }, { id ("_mix_lock"), lock ? 1.0f : 0.0f } });
        s.insert (s.end(), extra.begin(), extra.end());
        return isolatedChain (s);
    }
};

std::string sectionName (const ::testing::TestParamInfo<WetSection>& info) { return info.param.name; }
void PrintTo (const WetSection& section, std::ostream* os) { *os << section.name; }
} // namespace

INSTANTIATE_TEST_SUITE_P (DelayAndReverb, WetSectionTest, ::testing::ValuesIn (kSections), sectionName);

TEST_P (WetSectionTest, MixAndLockSetTheDryAndWetShares)
{
    struct Case { float mix; bool lock; double dry, wet; };
    const Case cases[] = { { 25, true, 1.0, 0.25 }, { 25, false, 0.75, 0.25 }, { 100, false, 0.0, 1.0 } };

    const auto& section = GetParam();
    const int length = section.wetFrom + 4096;
    const auto reference = impulseResponse (*chain (false), length);
    const auto full = impulseResponse (*chain (true), length); // dry at unity plus all of the wet

    double wetEnergy = 0.0;
    for (int i = section.wetFrom; i < length; ++i)
        wetEnergy += std::abs (full[(size_t) i] - reference[(size_t) i]);
    ASSERT_GT (wetEnergy, 0.1) << "no wet signal to compare";

    for (const auto& c : cases)
    {
        const auto out = impulseResponse (*chain (true, c.mix, c.lock), length);
        for (int i = 0; i < section.dryUntil; ++i)
            ASSERT_NEAR (out[(size_t) i], c.dry * reference[(size_t) i], 1e-6) << c.mix << " " << c.lock << " at " << i;
        for (int i = section.wetFrom; i < length; ++i)
        {
            const auto wet = out[(size_t) i] - c.dry * reference[(size_t) i];
            ASSERT_NEAR (wet, c.wet * (full[(size_t) i] - reference[(size_t) i]), 1e-6) << c.mix << " " << c.lock << " at " << i;
        }
    }
}

TEST_P (WetSectionTest, BandEdgesLimitTheWetSignal)
{
    struct Case { const char* edge; float edgeHz; double toneHz; bool passes; };
    const Case cases[] = {
        { "_freq_start", 1000, 8000, false }, { "_freq_start", 1000, 200, true }, // the high edge: a low-pass
        { "_freq_end", 2000, 200, false },    { "_freq_end", 2000, 8000, true },  // the low edge: a high-pass
    };

    const int from = GetParam().wetFrom + 4096, length = from + 8192;
    auto wetLevel = [&] (Settings edges, double toneHz) {
        const auto tone = sineAt (toneHz, 0.5, 44100.0);
        const auto reference = channelOf (chain (false)->render (length, tone), 0);
        const auto out = channelOf (chain (true, 100, true, edges)->render (length, tone), 0);
        return rmsOf ([&] (int i) { return out[(size_t) i] - reference[(size_t) i]; }, from, length - from);
    };

    for (const auto& c : cases)
    {
        const auto open = wetLevel ({}, c.toneHz);
        const auto limited = wetLevel ({ { id (c.edge), c.edgeHz } }, c.toneHz);
        ASSERT_GT (open, 0.01) << c.toneHz;
        if (c.passes)
            EXPECT_GT (limited / open, 0.7) << c.edge << " " << c.toneHz;
        else
            EXPECT_LT (limited / open, 0.1) << c.edge << " " << c.toneHz;
    }
}

TEST_P (WetSectionTest, SwitchedOffReturnsExactlyItsInput)
{
    // A long memory, so the section still holds plenty when it goes off.
    auto on = chain (true, 50, false, GetParam().longMemory);
    auto off = chain (false);
    const auto wet = on->render (44100, noiseInput);
    const auto dry = off->render (44100, noiseInput);
    ASSERT_NE (firstDifference (channelOf (wet, 0), channelOf (dry, 0)), -1) << "the section did nothing while on";

    on->set (id ("_power"), 0.0f);
    // The wet level falls below -97 dB in about 50 ms and out of reach of the float output in 250 ms.
    on->render (11025, noiseInput);
    off->render (11025, noiseInput);

    const auto a = on->render (22050, noiseInput);
    const auto b = off->render (22050, noiseInput);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (firstDifference (channelOf (a, c), channelOf (b, c)), -1) << "channel " << c;
}

TEST (WetSections, OrderSwitchForgetsTheEchoesAndTheTail)
{
    for (bool switchOrder : { false, true })
    {
        auto f = isolatedChain ({ { "delay_power", 1 }, { "delay_feedback", 90 }, { "delay_mix", 100 },
                                  { "reverb_power", 1 }, { "reverb_time", 10 }, { "reverb_size", 100 }, { "reverb_mix", 100 } });
        f->render (44100, noiseInput);
        if (switchOrder)
            f->set ("pre_post_sequencer", 1.0f);
        f->renderSilence (22050); // fades out, switches, fades back in
        EXPECT_FALSE (f->effect().isOrderSwitchPending());

        const auto tail = f->renderSilence (22050);
        if (switchOrder)
            EXPECT_EQ (peakOf (tail), 0.0f) << "the cleared memories give silence for silence";
        else
            EXPECT_GT (peakOf (tail), 0.01f) << "without a switch the echoes and the tail go on";
    }
}

// The sections alone: how long the order switch waits for them, and what power off leaves.
template <typename Section>
struct WetSectionAlone : ::testing::Test
{
    static constexpr double rate = 44100.0;

    WetSectionAlone()
    {
        section.init (rate);
        section.setMixPercent (100);
        run (44100, true, false); // the wet level settles at full
    }

    /** Noise in; returns the number of samples for which the output differed from the input. */
    int run (int n, bool withInput, bool forcedOff)
    {
        int differing = 0;
        for (int i = 0; i < n; ++i, ++rendered)
        {
            const double inL = withInput ? noiseInput (0, rendered) : 0.0, inR = withInput ? noiseInput (1, rendered) : 0.0;
            double l = inL, r = inR;
            section.process (l, r, forcedOff);
            differing += l != inL || r != inR;
        }
        return differing;
    }

    Section section;
    int rendered = 0;
};

using WetSectionTypes = ::testing::Types<DelaySection, ReverbSection>;
TYPED_TEST_SUITE (WetSectionAlone, WetSectionTypes);

TYPED_TEST (WetSectionAlone, ForcedOffFallsBelowTheSwitchThresholdInAbout48Ms)
{
    int samples = 0;
    for (; ! this->section.isSilent() && samples < 44100; ++samples)
        this->run (1, true, true);
    EXPECT_NEAR (samples, 0.0485 * this->rate, 10);
    EXPECT_TRUE (this->section.getPower()) << "the stored power is untouched";

    this->run (8192, true, false);
    EXPECT_DOUBLE_EQ (this->section.getWetLevel(), 1.0) << "back to its own level once no longer forced";
}

TYPED_TEST (WetSectionAlone, OffGivesExactlyTheInputWhateverTheLock)
{
    for (float lock : { 0.0f, 1.0f })
    {
        this->section.setMixLock (lock);
        this->section.setPower (true);
        this->run (8192, true, false);
        this->section.setPower (false);
        this->run (22050, true, false); // the wet level sinks below the dry signal's last bit
        EXPECT_EQ (this->run (44100, true, false), 0) << "lock " << lock;
    }
}
