#pragma once

#include <cmath>

/** A section counts as silent for the Pre/Post order switch once its wet (or on/off) level has
    fallen below about -97 dB; compared in single precision. */
inline bool isBelowSwitchThreshold (double level) noexcept
{
    static const float threshold = (float) std::pow (10.0, -4.85);
    return (float) level < threshold;
}
