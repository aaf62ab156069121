#include "ProcessorFixture.h"
#include "SignalMeasure.h"

#include "engine/FilterSection.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kOneSecond = 48000;

// Steady-state gain in dB of a sine at `hz` through the section alone.
double sectionGainDb (FilterSection& filter, double hz, double rate)
{
    const int total = (int) rate, start = total / 2;
    std::vector<double> in ((size_t) total), out ((size_t) total);
    for (int i = 0; i < total; ++i)
    {
        in[(size_t) i] = 0.01 * std::sin (6.28318530718 * hz * i / rate);
        double l = in[(size_t) i], r = l;
        filter.process (l, r, false);
        out[(size_t) i] = l;
    }
    const auto rms = [start, total] (const std::vector<double>& v) {
        return rmsOf ([&v] (int i) { return v[(size_t) i]; }, start, total - start);
    };
    return toDb (rms (out) / rms (in));
}
} // namespace

// One stage at its cut-off gives its quality: 0.667 at 0 % resonance, 7.21 at 100 %; two stages twice the dB.
TEST (FilterSection, GainAtTheCutOffFollowsResonanceAndSlopeInTheProcessor)
{
    const struct
    {
        const char* filter;
        float resonance, slope;
        double expectedDb;
    } cases[] = {
        { "locut", 0, 0, -3.52 }, { "locut", 0, 1, -7.04 }, { "locut", 100, 0, 17.16 }, { "locut", 100, 1, 34.31 },
        { "hicut", 0, 0, -3.52 }, { "hicut", 0, 1, -7.04 }, { "hicut", 100, 0, 17.16 }, { "hicut", 100, 1, 34.31 },
    };

    for (const auto& c : cases)
    {
        ProcessorFixture p (kRate);
        p.isolate();
        const juce::String prefix = juce::String ("filter_") + c.filter;
        p.set ("filter_power", 1);
        p.set (prefix + "_freq", 1000);
        p.set (prefix + "_res", c.resonance);
        p.set (prefix + "_slope", c.slope);

        const auto input = sineAt (1000.0, 0.01, kRate);
        const auto out = p.render (kOneSecond, input);
        const int start = kOneSecond / 2, count = kOneSecond / 2;
        const double gain = rmsOf ([&] (int i) { return out.getSample (0, i); }, start, count)
                            / rmsOf ([&] (int i) { return input (0, i); }, start, count);
        EXPECT_NEAR (toDb (gain), c.expectedDb, 0.01) << c.filter << " res " << c.resonance << " slope " << c.slope;
    }
}

// The section runs only the stages that can sound; its output must stay, sample for sample, that
// of the two full four-stage cascades, through slope changes, new settings and power fades.
TEST (FilterSection, SoundsExactlyLikeTheFullCascades)
{
    using Cascade = AudioDev::FilterIIR::FilterCascadedRBJStereo;
    FilterSection filter;
    Cascade loCut, hiCut;
    AudioDev::Smoothing::SmootherGeneric<double> onLevel (20.0, 0.0);
    loCut.setFilterType (1);
    hiCut.setFilterType (0);
    filter.init (kRate);
    loCut.init (kRate);
    hiCut.init (kRate);
    onLevel.init (kRate);

    const auto settings = [&] (float lo, float hi, float res, int slope, bool on) {
        filter.setLoCutFreq (lo);
        filter.setHiCutFreq (hi);
        filter.setLoCutRes (res);
        filter.setHiCutRes (100 - res);
        filter.setLoCutSlope ((float) slope);
        filter.setHiCutSlope ((float) (1 - slope));
        filter.setPower (on);
        loCut.setFrequency (lo);
        hiCut.setFrequency (hi);
        loCut.setQ (0.5 + 4.5 * res / 100.0);
        hiCut.setQ (0.5 + 4.5 * (100 - res) / 100.0);
        loCut.slope = slope;
        hiCut.slope = 1 - slope;
    };

    const struct
    {
        float lo, hi, res;
        int slope;
        bool on;
    } phases[] = { { 20, 20000, 0, 0, true }, { 300, 3000, 40, 1, true }, { 300, 3000, 40, 0, true },
                   { 800, 1200, 90, 1, false }, { 800, 1200, 90, 1, true }, { 100, 15000, 10, 0, true } };

    int i = 0;
    for (const auto& p : phases)
    {
        settings (p.lo, p.hi, p.res, p.slope, p.on);
        for (const int end = i + kOneSecond / 4; i < end; ++i)
        {
            const double x = 0.5 * std::sin (i * 0.05) + 0.2 * std::sin (i * 1.3), y = 0.4 * std::sin (i * 0.21);
            double l = x, r = y;
            filter.process (l, r, false);

            const double w = onLevel.process (p.on ? 1.0 : 0.0);
            double fl = x, fr = y;
            loCut.process (fl, fr);
            hiCut.process (fl, fr);
            ASSERT_EQ (l, w == 0.0 ? x : (1.0 - w) * x + w * fl) << i;
            ASSERT_EQ (r, w == 0.0 ? y : (1.0 - w) * y + w * fr) << i;
        }
    }
}

// Switched off, or held off by an order switch, the section fades out over 20 ms and then hands
// back exactly its input; the held-off section fades back in with its setting untouched.
TEST (FilterSection, OffReturnsExactlyTheInputOnceSettled)
{
    for (const bool heldOffBySwitch : { false, true })
    {
        FilterSection filter;
        filter.init (kRate);
        filter.setLoCutFreq (200);
        filter.setHiCutFreq (500);
        filter.setHiCutRes (50);

        int i = 0;
        const auto run = [&] (int samples, bool forcedOff, bool expectInput) {
            for (const int end = i + samples; i < end; ++i)
            {
                const double x = 0.5 * std::sin (i * 0.3), y = 0.4 * std::cos (i * 0.07);
                double l = x, r = y;
                filter.process (l, r, forcedOff);
                if (expectInput)
                {
                    ASSERT_EQ (l, x) << i;
                    ASSERT_EQ (r, y) << i;
                }
            }
        };

        run (kOneSecond / 5, false, false);
        if (! heldOffBySwitch)
            filter.setPower (false);
        run (4 * kOneSecond, heldOffBySwitch, false); // the fade lands on exactly 0
        EXPECT_TRUE (filter.isSilent());
        run (kOneSecond / 5, heldOffBySwitch, true);

        if (heldOffBySwitch)
        {
            EXPECT_TRUE (filter.getPower());
            run (kOneSecond / 10, false, false);
            EXPECT_FALSE (filter.isSilent());
        }
    }
}

// A cut-off held below a lower rate's Nyquist frequency comes back once the higher rate returns:
// the section sounds as one that only ever ran at the higher rate.
TEST (FilterSection, CutOffsReturnAfterARoundTripThroughALowerRate)
{
    const struct
    {
        float loCutHz, hiCutHz;
        double probeHz;
    } cases[] = { { 20, 20000, 20000 }, { 17000, 20000, 17000 } };

    for (const auto& c : cases)
    {
        FilterSection travelled, stayed;
        for (auto* filter : { &travelled, &stayed })
        {
            filter->setLoCutFreq (c.loCutHz);
            filter->setHiCutFreq (c.hiCutHz);
        }
        travelled.init (32000.0);
        travelled.init (44100.0);
        stayed.init (44100.0);
        EXPECT_NEAR (sectionGainDb (travelled, c.probeHz, 44100.0), sectionGainDb (stayed, c.probeHz, 44100.0), 0.01)
            << c.loCutHz << " Hz to " << c.hiCutHz << " Hz";
    }

    FilterSection alone;
    alone.setLoCutFreq (20);
    alone.setHiCutFreq (20000);
    alone.init (44100.0);
    EXPECT_NEAR (sectionGainDb (alone, 20000.0, 44100.0), -3.52, 0.02); // the hi-cut's own cut-off
}
