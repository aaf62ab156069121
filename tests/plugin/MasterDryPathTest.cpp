#include <gtest/gtest.h>

#include "engine/MasterDryPath.h"

#include <cmath>
#include <limits>

// The dry path stops filtering once a zero gain has let its memories decay to exactly 0: the
// result must stay, sample for sample, the plain split-and-sum at 320 Hz and 5 kHz.
TEST (MasterDryPath, SkipsOnlyWorkThatCannotChangeTheSum)
{
    constexpr double rate = 48000.0;
    MasterDryPath dry;
    dry.init (rate);
    VariableSplitter<2> reference;
    reference.init (rate);
    reference.setCrossover (0, 320.0);
    reference.setCrossover (1, 5000.0);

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
