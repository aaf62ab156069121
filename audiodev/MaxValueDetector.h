#pragma once
// A meter's maximum in dB, held for a period after the last new maximum.

#include "audiodev/Decibels.h"
#include "audiodev/MeterCounter.h"
#include "audiodev/RelaxedAtomic.h"

#include <cmath>

namespace AudioDev::Metering
{
template <int HoldSeconds, int FloorDb>
class MaxValueDetector : public Counter<HoldSeconds>
{
public:
    // An infinite sample is no new maximum (it would hold +inf dB); NaN reads
    // as the floor.
    void process (double x)
    {
        const double reading = flooredDecibels (std::abs (x), floorDb, floorAmplitude);
        const bool isNewMaximum = reading > maxDb.load() && std::isfinite (reading);
        if (isNewMaximum)
            maxDb.store (reading);
        if (this->countSample (isNewMaximum))
            newLoopStarted();
    }

    // n samples known to hold no new maximum, the same as n calls of process (0.0): the count
    // runs on without a logarithm.
    void processQuiet (int n)
    {
        if (this->countQuietSamples (n))
            newLoopStarted();
    }

    void newLoopStarted() { maxDb.store (floorDb); }

    // Safe to call from any thread.
    double readMaxDb() const { return maxDb.load(); }

    RelaxedAtomic<double> maxDb { double (FloorDb) };
    double floorDb = FloorDb;
    double floorAmplitude = amplitudeForDecibels (FloorDb);
};
} // namespace AudioDev::Metering
