#pragma once
// Decibel readings with a floor, so no logarithm of 0 is ever taken.

#include "audiodev/FastMath.h"

#include <cmath>

namespace AudioDev::Metering
{
inline double amplitudeForDecibels (double db) { return std::pow (10.0, db / 20.0); }

// A magnitude below the floor's amplitude reads exactly the floor; so does NaN,
// which is not a level. An infinite magnitude reads +inf: callers that keep the
// reading decide what to do with it. The meters take a reading every sample, so
// the logarithm is our own, within a few parts in 1e15 of the library's.
inline double flooredDecibels (double magnitude, double floorDb, double floorAmplitude)
{
    if (! (magnitude >= floorAmplitude))
        return floorDb;
    if (std::isinf (magnitude))
        return magnitude;
    return FastMath::decibels (magnitude);
}

// Two magnitudes' readings at once, each lane exactly its single reading.
inline TwoLanes flooredDecibels (TwoLanes magnitudes, double floorDb, double floorAmplitude)
{
    if (magnitudes.bothAtLeast (floorAmplitude) && magnitudes.bothFinite())
        return FastMath::decibels (magnitudes);
    return TwoLanes::of (flooredDecibels (magnitudes.left(), floorDb, floorAmplitude),
                         flooredDecibels (magnitudes.right(), floorDb, floorAmplitude));
}
} // namespace AudioDev::Metering
