#pragma once
// Decibel readings with a floor, so no logarithm of 0 is ever taken.

#include <cmath>

namespace AudioDev::Metering
{
inline double amplitudeForDecibels (double db) { return std::pow (10.0, db / 20.0); }

// A magnitude below the floor's amplitude reads exactly the floor; so does NaN,
// which is not a level. An infinite magnitude reads +inf: callers that keep the
// reading decide what to do with it.
inline double flooredDecibels (double magnitude, double floorDb, double floorAmplitude)
{
    if (! (magnitude >= floorAmplitude))
        return floorDb;
    return 20.0 * std::log10 (magnitude);
}
} // namespace AudioDev::Metering
