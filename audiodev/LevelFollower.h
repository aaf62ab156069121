#pragma once
// A meter's level in dB, falling back slowly after every peak.

#include "audiodev/Decibels.h"
#include "audiodev/RelaxedAtomic.h"
#include "audiodev/SmootherAttackRelease.h"

#include <cmath>

namespace AudioDev::Metering
{
class LevelFollower
{
public:
    // The meters' own settings: instant rise, 2.5 s fall, a -48 dB floor.
    explicit LevelFollower (double floorDecibels = -48.0, double attackMs = 0.0, double releaseMs = 2500.0)
        : value (floorDecibels), follower (attackMs, releaseMs, floorDecibels)
    {
        setFloor (floorDecibels);
    }

    void init (double sampleRate) { follower.init (sampleRate); }

    void setFloor (double floorDecibels)
    {
        floorDb = floorDecibels;
        floorAmplitude = amplitudeForDecibels (floorDb);
    }

    // A NaN sample reads as the floor and an infinite one is ignored by the
    // follower, so a bad sample cannot leave the level stuck.
    double process (double x) { return follow (flooredDecibels (std::abs (x), floorDb, floorAmplitude)); }

    /** One sample for each of two meters, their logarithms taken together; the same as a.process
        (xa) and b.process (xb). */
    static void process (LevelFollower& a, LevelFollower& b, double xa, double xb)
    {
        if (a.floorDb != b.floorDb || a.floorAmplitude != b.floorAmplitude)
        {
            a.process (xa);
            b.process (xb);
            return;
        }
        const TwoLanes readings = flooredDecibels (TwoLanes::of (xa, xb).magnitude(), a.floorDb, a.floorAmplitude);
        a.follow (readings.left());
        b.follow (readings.right());
    }

    /** A run of n samples for each of two different meters, the same as n calls of process (a,
        b, xa[i], xb[i]) but for the readings, which are stored once, at the end of the run. The
        followers work on copies that stay in registers for the whole run. */
    static void process (LevelFollower& a, LevelFollower& b, const double* xa, const double* xb, int n)
    {
        if (a.floorDb != b.floorDb || a.floorAmplitude != b.floorAmplitude)
        {
            for (int i = 0; i < n; ++i)
                process (a, b, xa[i], xb[i]);
            return;
        }
        if (n <= 0)
            return;

        auto followerA = a.follower, followerB = b.follower;
        for (int i = 0; i < n; ++i)
        {
            const TwoLanes readings = flooredDecibels (TwoLanes::of (xa[i], xb[i]).magnitude(), a.floorDb, a.floorAmplitude);
            followerA.process (readings.left());
            followerB.process (readings.right());
        }
        a.follower = followerA;
        b.follower = followerB;
        a.value.store (followerA.value);
        b.value.store (followerB.value);
    }

    // Safe to call from any thread.
    double readDb() const { return value.load(); }

    RelaxedAtomic<double> value;
    Smoothing::SmootherAttackRelease follower;
    double floorDb = -48.0;
    double floorAmplitude = 0.0;

private:
    double follow (double reading)
    {
        const double level = follower.process (reading);
        value.store (level);
        return level;
    }
};
} // namespace AudioDev::Metering
