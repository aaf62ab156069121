#include <gtest/gtest.h>

#include "engine/StereoBiquadRun.h"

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
} // namespace

// A run through both channels at once must give, bit for bit, what the filter's own step gives
// sample by sample: on noise, on silence (signed zeros), on decays into the subnormal range that
// the filter flushes, and on NaN, infinite and overflowing input in either channel alone.
TEST (StereoBiquadRun, MatchesTheFilterSampleForSample)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr int n = 600;

    struct Case
    {
        const char* name;
        int type;
        double hz, q;
        double (*left) (int, double);
        double (*right) (int, double);
    };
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

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FilterRBJStereo reference;
        reference.type = c.type;
        reference.q = c.q;
        reference.init (48000.0);
        reference.setFrequency (c.hz);
        FilterRBJStereo run = reference;

        std::mt19937 gen (5);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        std::vector<double> left (n), right (n), expectedLeft (n), expectedRight (n);
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = expectedLeft[(size_t) i] = c.left (i, noise (gen));
            right[(size_t) i] = expectedRight[(size_t) i] = c.right (i, noise (gen));
            reference.process (expectedLeft[(size_t) i], expectedRight[(size_t) i]);
        }

        // Runs of uneven lengths, so the memories also travel from one run to the next.
        for (int start = 0, length = 1; start < n; start += length, length = length * 2 + 1)
            runStereoBiquad (run, left.data() + start, right.data() + start, std::min (length, n - start));

        for (int i = 0; i < n; ++i)
        {
            ASSERT_TRUE (sameBits (left[(size_t) i], expectedLeft[(size_t) i])) << i;
            ASSERT_TRUE (sameBits (right[(size_t) i], expectedRight[(size_t) i])) << i;
        }
        expectSameMemories (run.left, reference.left);
        expectSameMemories (run.right, reference.right);
    }
}
