#include <gtest/gtest.h>

#include "engine/MasterDryPath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
constexpr double rate = 48000.0;

/** What the dry path must equal: the plain split at 320 Hz and 5 kHz. */
VariableSplitter<2> plainSplit()
{
    VariableSplitter<2> split;
    split.init (rate);
    split.setCrossover (0, 320.0);
    split.setCrossover (1, 5000.0);
    return split;
}
} // namespace

// The dry path stops filtering once a zero gain has let its memories decay to exactly 0: the
// result must stay, sample for sample, the plain split-and-sum at 320 Hz and 5 kHz.
TEST (MasterDryPath, SkipsOnlyWorkThatCannotChangeTheSum)
{
    MasterDryPath dry;
    dry.init (rate);
    auto reference = plainSplit();

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < 6 * (int) rate; ++i)
    {
        // Full gain, a long stretch at exactly 0 (with a NaN in it), then a fade back in.
        const double seconds = i / rate;
        const double gain = seconds < 1.0 ? 1.0 : seconds < 4.0 ? 0.0 : (seconds - 4.0) * 0.5;
        const double left = i == 3 * (int) rate ? nan : 0.7 * std::sin (i * 0.02);
        const double right = 0.5 * std::sin (i * 0.3);

        double bandsLeft[3], bandsRight[3];
        reference.process (left * gain, right * gain, bandsLeft, bandsRight);

        double l = left, r = right;
        dry.process (l, r, gain);
        ASSERT_EQ (l, bandsLeft[0] + bandsLeft[1] + bandsLeft[2]) << i;
        ASSERT_EQ (r, bandsRight[0] + bandsRight[1] + bandsRight[2]) << i;
    }
}

// The processor runs with flush-to-zero arithmetic, under which the filters' memories can circle
// just above the smallest normal number instead of decaying to 0. At a gain of 0 the dry path
// still comes to rest: it answers exactly 0 from then on, never further than 1e-299 from the
// plain split-and-sum, and filters again from silence once the gain comes back.
TEST (MasterDryPath, ComesToRestUnderFlushToZero)
{
    const juce::ScopedNoDenormals flushToZero;
    MasterDryPath dry;
    dry.init (rate);
    auto reference = plainSplit();

    std::mt19937 gen (3);
    std::uniform_real_distribution<double> noise (-0.5, 0.5);
    for (int i = 0; i < 4 * (int) rate; ++i)
    {
        // Noise at full gain, two seconds at exactly 0, then a second of noise again.
        const double seconds = i / rate;
        const double gain = seconds < 1.0 || seconds >= 3.0 ? 1.0 : 0.0;
        const double left = noise (gen), right = noise (gen);
        if (seconds >= 3.0 && i == 3 * (int) rate)
            reference.reset(); // the dry path starts again from silence

        double bandsLeft[3], bandsRight[3];
        reference.process (left * gain, right * gain, bandsLeft, bandsRight);

        double l = left, r = right;
        dry.process (l, r, gain);
        const double sumLeft = bandsLeft[0] + bandsLeft[1] + bandsLeft[2];
        const double sumRight = bandsRight[0] + bandsRight[1] + bandsRight[2];
        if (seconds >= 2.5 && seconds < 3.0)
        {
            ASSERT_EQ (l, 0.0) << i;
            ASSERT_EQ (r, 0.0) << i;
        }
        if (seconds >= 3.0)
        {
            ASSERT_EQ (l, sumLeft) << i;
            ASSERT_EQ (r, sumRight) << i;
        }
        else
        {
            ASSERT_LE (std::abs (l - sumLeft), 1.0e-299) << i;
            ASSERT_LE (std::abs (r - sumRight), 1.0e-299) << i;
        }
    }
}
