#include <gtest/gtest.h>

#include "engine/StereoBiquadRun.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using AudioDev::FilterIIR::FilterRBJStereo;

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

void expectSameMemories (const AudioDev::FilterIIR::BiquadChannel& a, const AudioDev::FilterIIR::BiquadChannel& b)
{
    EXPECT_TRUE (sameBits (a.x1, b.x1) && sameBits (a.x2, b.x2) && sameBits (a.y1, b.y1) && sameBits (a.y2, b.y2));
}

struct Case
{
    const char* name;
    int type;
    double hz, q;
    double (*left) (int, double);
    double (*right) (int, double);
};

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

const Case cases[] = {
    { "noise", 0, 3000.0, 0.7, [] (int, double noise) { return noise; }, [] (int, double noise) { return -0.5 * noise; } },
    { "signed silence", 1, 40.0, 0.5, [] (int i, double) { return i % 3 == 0 ? -0.0 : 0.0; }, [] (int, double) { return -0.0; } },
    { "decay into subnormals", 0, 20.0, 0.5, [] (int i, double) { return i < 5 ? 1.0e-300 : 0.0; },
      [] (int i, double) { return i < 5 ? -1.0e-305 : 0.0; } },
    { "nan on the left", 1, 500.0, 2.0, [] (int i, double noise) { return i == 100 ? nan : noise; },
      [] (int, double noise) { return noise; } },
    { "infinity on the right", 0, 9000.0, 4.0, [] (int, double noise) { return noise; },
      [] (int i, double noise) { return i == 200 ? -inf : noise; } },
    { "overflow in both", 1, 12000.0, 7.0, [] (int i, double noise) { return i == 50 ? 1.0e308 : noise; },
      [] (int i, double noise) { return i == 50 ? -1.0e308 : noise; } },
};

FilterRBJStereo designed (int type, double hz, double q)
{
    FilterRBJStereo filter;
    filter.type = type;
    filter.q = q;
    filter.init (48000.0);
    filter.setFrequency (hz);
    return filter;
}

void expectSameSamples (const std::vector<double>& actual, const std::vector<double>& expected)
{
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_TRUE (sameBits (actual[i], expected[i])) << i;
}

constexpr int n = 600;

/** Fills the inputs of a case, and runs them through `stepped` sample by sample for the expected outputs. */
template <typename Step>
void makeCase (const Case& c, std::vector<double>& left, std::vector<double>& right, std::vector<double>& expectedLeft,
               std::vector<double>& expectedRight, Step stepped)
{
    std::mt19937 gen (5);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    for (int i = 0; i < n; ++i)
    {
        left[(size_t) i] = expectedLeft[(size_t) i] = c.left (i, noise (gen));
        right[(size_t) i] = expectedRight[(size_t) i] = c.right (i, noise (gen));
        stepped (i, expectedLeft[(size_t) i], expectedRight[(size_t) i]);
    }
}

/** Runs of uneven lengths, so the memories also travel from one run to the next. */
template <typename Run>
void runInUnevenLengths (std::vector<double>& left, std::vector<double>& right, Run run)
{
    for (int start = 0, length = 1; start < n; start += length, length = length * 2 + 1)
        run (left.data() + start, right.data() + start, start, std::min (length, n - start));
}
} // namespace

// A run through both channels at once must give, bit for bit, what the filter's own step gives
// sample by sample: on noise, on silence (signed zeros), on decays into the subnormal range that
// the filter flushes, and on NaN, infinite and overflowing input in either channel alone.
TEST (StereoBiquadRun, MatchesTheFilterSampleForSample)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FilterRBJStereo reference = designed (c.type, c.hz, c.q);
        FilterRBJStereo run = reference;

        std::vector<double> left (n), right (n), expectedLeft (n), expectedRight (n);
        makeCase (c, left, right, expectedLeft, expectedRight, [&] (int, double& l, double& r) { reference.process (l, r); });
        runInUnevenLengths (left, right, [&] (double* l, double* r, int, int length) { runStereoBiquad (run, l, r, length); });

        expectSameSamples (left, expectedLeft);
        expectSameSamples (right, expectedRight);
        expectSameMemories (run.left, reference.left);
        expectSameMemories (run.right, reference.right);
    }
}

// Filters in one loop must give what each filter's own step gives in turn, also where one stage
// flushes or drops a sample the others keep: in series, and routed, where a stage takes an earlier
// stage's output plus 0 and the run's output comes from a stage before the last.
TEST (StereoBiquadRun, SeveralFiltersInOneLoopMatchEachFilterInTurn)
{
    using AudioDev::FilterIIR::runStereoBiquadSeries;
    constexpr int highPass = AudioDev::FilterIIR::BiquadRBJ::highPass, lowPass = AudioDev::FilterIIR::BiquadRBJ::lowPass;
    AudioDev::FilterIIR::StereoBiquadRouting<3> sideBranch {};
    sideBranch.from = { 0, 1, 1 }; // signal k + 1 is stage k's output
    sideBranch.plusZero = { false, false, true };
    sideBranch.outputFrom = 2;
    sideBranch.outputPlusZero = true;

    for (const bool routed : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            SCOPED_TRACE (routed ? "routed" : "in series");
            std::array<FilterRBJStereo, 3> reference { designed (c.type, c.hz, c.q), designed (highPass, 2.0 * c.hz, 0.5),
                                                       designed (lowPass, 15000.0, 1.5) };
            std::array<FilterRBJStereo, 3> run = reference;

            std::vector<double> left (n), right (n), expectedLeft (n), expectedRight (n);
            makeCase (c, left, right, expectedLeft, expectedRight, [&] (int, double& l, double& r) {
                reference[0].process (l, r);
                if (! routed)
                {
                    reference[1].process (l, r);
                    reference[2].process (l, r);
                    return;
                }
                double sideL = l + 0.0, sideR = r + 0.0; // the third stage takes the first's output
                reference[1].process (l, r);
                reference[2].process (sideL, sideR);
                l += 0.0; // the output is the second's
                r += 0.0;
            });
            runInUnevenLengths (left, right, [&] (double* l, double* r, int, int length) {
                if (routed)
                    runStereoBiquadSeries<3> ({ &run[0], &run[1], &run[2] }, l, r, length, sideBranch);
                else
                    runStereoBiquadSeries<3> ({ &run[0], &run[1], &run[2] }, l, r, length);
            });

            expectSameSamples (left, expectedLeft);
            expectSameSamples (right, expectedRight);
            for (size_t k = 0; k < run.size(); ++k)
            {
                expectSameMemories (run[k].left, reference[k].left);
                expectSameMemories (run[k].right, reference[k].right);
            }
        }
}
