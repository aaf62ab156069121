#pragma once
// One second-order section's step, shared by every biquad filter.

#include "audiodev/BiquadRBJ.h"

#include <limits>

namespace AudioDev::FilterIIR
{
// Just below the smallest normal double: decaying memories never enter the slow subnormal range.
constexpr double kDenormalFlushThreshold = 2.22507e-308;

inline double flushSubnormal (double x)
{
    return std::fabs (x) < kDenormalFlushThreshold ? 0.0 : x;
}

template <typename Memory>
inline void clearMemory (Memory& m)
{
    m.x1 = m.x2 = m.y1 = m.y2 = 0.0;
}

// One sample through a section; Coeffs and Memory are any types with the fields b0..a2
// and x1..y2. A non-finite result (a NaN or infinite input) clears the memory and comes out
// as 0, so one bad sample cannot leave the filter stuck on NaN; the test costs one rarely
// taken branch, shared with the denormal flush.
template <typename Coeffs, typename Memory>
inline double runSection (double x, const Coeffs& k, Memory& m)
{
    double y = k.b0 * x + k.b1 * m.x1 + k.b2 * m.x2 - k.a1 * m.y1 - k.a2 * m.y2;

    const double magnitude = std::fabs (y);
    if (! (magnitude >= kDenormalFlushThreshold && magnitude <= std::numeric_limits<double>::max()))
    {
        if (! (magnitude <= std::numeric_limits<double>::max()))
        {
            clearMemory (m);
            return 0.0;
        }
        if (magnitude != 0.0)
            y = 0.0;
    }

    m.x2 = m.x1;
    m.x1 = x;
    m.y2 = m.y1;
    m.y1 = y;
    return y;
}

// A coefficient set followed by its memory (previous two inputs and outputs): one channel of a biquad filter.
struct BiquadChannel
{
    BiquadCoefficients coeffs;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double process (double x) { return runSection (x, coeffs, *this); }
    void clear() { clearMemory (*this); }
};
} // namespace AudioDev::FilterIIR
