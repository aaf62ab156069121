#include <gtest/gtest.h>

#include "engine/DelaySection.h"
#include "engine/FilterSection.h"
#include "engine/MasterSection.h"
#include "engine/SectionBandLimiter.h"

#include <cstring>
#include <functional>
#include <random>
#include <vector>

// Each section's run-wise form must give, bit for bit, what its frame-wise form gives: through
// fades in and out, settings that change between runs, runs of every length up to the longest,
// and silence (signed zeros, decays into the subnormal range).
namespace
{
constexpr double rate = 48000.0;
constexpr int runsPerCase = 400;

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

template <typename Section>
void expectRunsMatchFrames (const char* name, std::function<void (Section&)> setUp,
                            std::function<void (Section&, int)> changeBeforeRun,
                            std::function<void (Section&, double&, double&)> frame,
                            std::function<void (Section&, double*, double*, int)> run)
{
    SCOPED_TRACE (name);
    Section byFrame, byRun;
    for (auto* s : { &byFrame, &byRun })
    {
        s->init (rate);
        setUp (*s);
    }

    std::mt19937 gen (11);
    std::uniform_real_distribution<double> noise (-0.8, 0.8);
    std::uniform_int_distribution<int> length (1, kChainBlockFrames);
    std::vector<double> left (kChainBlockFrames), right (kChainBlockFrames);

    for (int k = 0; k < runsPerCase; ++k)
    {
        changeBeforeRun (byFrame, k);
        changeBeforeRun (byRun, k);

        const int n = length (gen);
        const bool silent = (k / 40) % 3 == 2;
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = silent ? -0.0 : noise (gen);
            right[(size_t) i] = silent ? 0.0 : noise (gen);
        }
        std::vector<double> expectedLeft (left.begin(), left.begin() + n), expectedRight (right.begin(), right.begin() + n);
        for (int i = 0; i < n; ++i)
            frame (byFrame, expectedLeft[(size_t) i], expectedRight[(size_t) i]);
        run (byRun, left.data(), right.data(), n);

        for (int i = 0; i < n; ++i)
        {
            ASSERT_TRUE (sameBits (left[(size_t) i], expectedLeft[(size_t) i])) << "run " << k << " frame " << i;
            ASSERT_TRUE (sameBits (right[(size_t) i], expectedRight[(size_t) i])) << "run " << k << " frame " << i;
        }
    }
}
/** For a chain section, whose frame-wise form takes the order switch's hold (here never on). */
template <typename Section>
void expectSectionRunsMatchFrames (const char* name, std::function<void (Section&)> setUp,
                                   std::function<void (Section&, int)> changeBeforeRun)
{
    expectRunsMatchFrames<Section> (
        name, setUp, changeBeforeRun, [] (Section& s, double& l, double& r) { s.process (l, r, false); },
        [] (Section& s, double* l, double* r, int n) { s.process (l, r, n); });
}
} // namespace

TEST (SectionRuns, DelayMatchesItsFrames)
{
    expectSectionRunsMatchFrames<DelaySection> (
        "delay",
        [] (DelaySection& d) {
            d.setBpm (140.0);
            d.setTime (7.0f);
            d.setFeedback (70.0f);
            d.setDamp (4000.0f);
            d.setDetune (80.0f);
            d.setMixPercent (40.0f);
        },
        [] (DelaySection& d, int k) {
            d.setPower (k % 100 < 60);
            if (k == 150)
                d.setMixLock (1.0f);
            if (k == 220)
                d.setFreqEnd (300.0f);
            if (k == 300)
                d.clear();
        });
}

// Tempos whose echoes come back within a run (the lines must go sample by sample) and tempos whose
// echoes reach back past it, in turn, with strong damped feedback and the input fading in again.
TEST (SectionRuns, DelayMatchesItsFramesWhetherEchoesReturnWithinARunOrNot)
{
    expectSectionRunsMatchFrames<DelaySection> (
        "short and long echoes",
        [] (DelaySection& d) {
            d.setTime (8.0f); // "1/16t"
            d.setFeedback (95.0f);
            d.setDamp (2500.0f);
            d.setDetune (30.0f);
            d.setMixPercent (70.0f);
        },
        [] (DelaySection& d, int k) {
            const double bpms[] = { 20000.0, 3000.0, 140.0, 9000.0 }; // 0.5, 3.3, 71 and 1.1 ms
            if (k % 50 == 0)
                d.setBpm (bpms[(k / 50) % 4]);
            if (k == 275)
                d.clear();
        });
}

TEST (SectionRuns, FilterMatchesItsFrames)
{
    expectSectionRunsMatchFrames<FilterSection> (
        "filter",
        [] (FilterSection& f) {
            f.setLoCutFreq (200.0f);
            f.setHiCutFreq (3000.0f);
            f.setHiCutRes (60.0f);
        },
        [] (FilterSection& f, int k) {
            f.setPower (k % 90 < 50);
            f.setLoCutSlope (k >= 120 && k < 260 ? 1.0f : 0.0f);
            f.setHiCutSlope (k >= 200 ? 1.0f : 0.0f);
        });
}

// Each pair of slopes once the fades have settled, on and off, so the run takes its settled form
// with all four stages in one loop; a cut-off that moves between runs keeps it there.
TEST (SectionRuns, FilterMatchesItsFramesOnceSettled)
{
    for (int combination = 0; combination < 8; ++combination)
        expectSectionRunsMatchFrames<FilterSection> (
            "settled filter",
            [combination] (FilterSection& f) {
                f.setLoCutFreq (300.0f);
                f.setHiCutFreq (2500.0f);
                f.setLoCutRes (70.0f);
                f.setLoCutSlope ((float) (combination & 1));
                f.setHiCutSlope ((float) ((combination >> 1) & 1));
                f.setPower (combination < 4);
                std::mt19937 gen (3);
                std::uniform_real_distribution<double> noise (-0.8, 0.8);
                for (int i = 0; i < (int) rate; ++i) // the on level and the slope weights land exactly
                {
                    double l = noise (gen), r = noise (gen);
                    f.process (l, r, false);
                }
            },
            [] (FilterSection& f, int k) { f.setHiCutFreq (k % 2 == 0 ? 2500.0f : 2600.0f); });
}

TEST (SectionRuns, BandLimiterMatchesItsFrames)
{
    expectRunsMatchFrames<SectionBandLimiter> (
        "band",
        [] (SectionBandLimiter& b) {
            b.setLowEdgeHz (150.0f);
            b.setHighEdgeHz (6000.0f);
        },
        [] (SectionBandLimiter& b, int k) {
            if (k == 100)
                b.setHighEdgeHz (900.0f);
        },
        [] (SectionBandLimiter& b, double& l, double& r) { b.process (l, r); },
        [] (SectionBandLimiter& b, double* l, double* r, int n) { b.process (l, r, n); });
}

TEST (SectionRuns, MasterMatchesItsFrames)
{
    expectRunsMatchFrames<MasterSection> (
        "master",
        [] (MasterSection& m) { m.setInputGainDb (9.0f); },
        [] (MasterSection& m, int k) {
            m.setMixPercent (k < 100 ? 100.0f : k < 200 ? 30.0f : 100.0f);
            m.setWidth (k >= 60 && k < 160 ? 20.0f : 100.0f);
            m.setLimiter (k >= 50 ? 1.0f : 0.0f);
            m.setWetSolo (k >= 250 && k < 330 ? 1.0f : 0.0f);
            m.setOutputGainDb (k >= 300 ? -6.0f : 0.0f);
        },
        [] (MasterSection& m, double& l, double& r) {
            m.processInput (l, r);
            l = l * 0.9 + r * 0.1; // a chain in between
            m.processOutput (l, r);
        },
        [] (MasterSection& m, double* l, double* r, int n) {
            m.processInput (l, r, n);
            for (int i = 0; i < n; ++i)
                l[i] = l[i] * 0.9 + r[i] * 0.1;
            m.processOutput (l, r, n);
        });
}

// A fully wet mix whose dry path has come to rest, then a mix that wakes it again.
TEST (SectionRuns, MasterMatchesItsFramesWhileTheDryPathRests)
{
    expectRunsMatchFrames<MasterSection> (
        "master at rest",
        [] (MasterSection& m) {
            m.setLimiter (1.0f);
            std::mt19937 gen (5);
            std::uniform_real_distribution<double> noise (-0.8, 0.8);
            for (int i = 0; i < (int) rate * 4; ++i) // the dry fade and the filters' decay to 0
            {
                double l = noise (gen), r = noise (gen);
                m.processInput (l, r);
                m.processOutput (l, r);
            }
        },
        [] (MasterSection& m, int k) {
            m.setWidth (k >= 60 && k < 160 ? 20.0f : 100.0f);
            m.setOutputGainDb (k >= 100 && k < 250 ? 7.0f : 0.0f);
            m.setMixPercent (k >= 300 ? 60.0f : 100.0f);
        },
        [] (MasterSection& m, double& l, double& r) {
            m.processInput (l, r);
            m.processOutput (l, r);
        },
        [] (MasterSection& m, double* l, double* r, int n) {
            m.processInput (l, r, n);
            m.processOutput (l, r, n);
        });
}
