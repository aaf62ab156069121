#pragma once

#include "audiodev/Metering.h"

#include <algorithm>
#include <cmath>

/** One channel of one level meter: its level in dB (-48 dB floor, instant rise, 2.5 s fall), its
    clip flag and its maximum, both held two seconds. The readings are relaxed atomics, so the
    editor polls them from the message thread without a lock. */
class MeterChannel
{
public:
    static constexpr int kHoldSeconds = 2;
    static constexpr int kMaxFloorDb = -96;

    void init (double sampleRate)
    {
        level.init (sampleRate);
        clip.init (sampleRate);
        maximum.init (sampleRate);
    }

    void process (double x) noexcept
    {
        level.process (x);
        clip.process (x);
        feedMaximum (std::abs (x));
    }

    /** One sample for each of two channels, the same as a.process (xa) and b.process (xb). */
    static void process (MeterChannel& a, MeterChannel& b, double xa, double xb) noexcept
    {
        AudioDev::Metering::LevelFollower::process (a.level, b.level, xa, xb);
        a.clip.process (xa);
        b.clip.process (xb);
        a.feedMaximum (std::abs (xa));
        b.feedMaximum (std::abs (xb));
    }

    /** A run of n samples for each of two channels, the same as n calls of process (a, b, xa[i],
        xb[i]); the level and the clip flag are stored once, at the end of the run. */
    static void process (MeterChannel& a, MeterChannel& b, const double* xa, const double* xb, int n) noexcept
    {
        AudioDev::Metering::LevelFollower::process (a.level, b.level, xa, xb, n);
        a.clip.process (xa, n);
        b.clip.process (xb, n);
        a.feedMaximum (xa, n);
        b.feedMaximum (xb, n);
    }

    /** 0 at the -48 dB floor, 1 at 0 dB and above, linear in dB between. */
    float readNormalized() const noexcept
    {
        const double db = std::min (level.readDb(), 0.0);
        return (float) std::clamp (1.0 - db / level.floorDb, 0.0, 1.0);
    }

    bool readClipped() const noexcept { return clip.readClipped(); }
    float readMaxDb() const noexcept { return (float) maximum.readMaxDb(); }

private:
    AudioDev::Metering::LevelFollower level;
    AudioDev::Metering::ClipDetector<kHoldSeconds> clip;
    AudioDev::Metering::MaxValueDetector<kHoldSeconds, kMaxFloorDb> maximum;

    // A magnitude no larger than the one behind the held maximum cannot be a new maximum, so the
    // detector is fed silence instead: it reads its floor without a logarithm and counts the
    // sample just the same. The margin keeps a rounding wobble of log10 from ever mattering.
    static constexpr double kClearlyBelowHeld = 1.0 - 1.0e-9;

    bool belowHeld (double magnitude) const noexcept
    {
        return magnitude == heldMagnitude || magnitude < heldMagnitude * kClearlyBelowHeld;
    }

    void feedMaximum (double magnitude) noexcept
    {
        const double heldDb = maximum.readMaxDb();
        if (heldDb > maximum.floorDb && belowHeld (magnitude))
        {
            maximum.process (0.0);
            return;
        }
        maximum.process (magnitude);
        if (maximum.readMaxDb() > heldDb)
            heldMagnitude = magnitude;
    }

    // While a maximum is held, the samples below it up to the end of the hold period are counted
    // at once; each other sample goes through the one-sample form.
    void feedMaximum (const double* x, int n) noexcept
    {
        int i = 0;
        while (i < n)
        {
            int quiet = 0;
            if (maximum.readMaxDb() > maximum.floorDb)
            {
                const int limit = std::min (n - i, maximum.samplesToPeriodEnd());
                while (quiet < limit && belowHeld (std::abs (x[i + quiet])))
                    ++quiet;
            }
            if (quiet > 0)
            {
                maximum.processQuiet (quiet);
                i += quiet;
            }
            else
            {
                feedMaximum (std::abs (x[i]));
                ++i;
            }
        }
    }

    double heldMagnitude = 0.0; // the magnitude that set the held maximum
};
