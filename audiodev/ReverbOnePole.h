#pragma once
// One-pole damping filter of a reverb stage: low-pass or high-pass.

#include "audiodev/DelayBuffer.h"
#include "audiodev/TwoLanes.h"

#include <algorithm>
#include <cmath>

namespace AudioDev::ReverbAlgo2
{
// At 0 Hz and below the pole would leave the unit circle.
constexpr double kLowestDampingHz = 1.0;

// The frequency is held between kLowestDampingHz and half the rate minus 1 Hz,
// where the pole stays inside the unit circle. The requested frequency is kept,
// so a later, higher rate gets it back.
class OnePole
{
public:
    enum class Kind { lowPass, highPass };

    OnePole (Kind filterKind, double hz) : kind (filterKind), frequency (hz) { updateCoefficients(); }

    // Zeroes the state; an unusable rate keeps the previous one.
    void init (double newSampleRate)
    {
        if (Delay::isUsableSampleRate (newSampleRate))
            sampleRate = newSampleRate;
        clear();
        updateCoefficients();
    }

    // Keeps the state. NaN is ignored.
    void setFrequency (double hz)
    {
        if (! std::isnan (hz))
            frequency = hz;
        updateCoefficients();
    }

    double process (double x)
    {
        const double y = b0 * x + b1 * x1 - a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }

    void clear() { x1 = y1 = 0.0; }

    struct Memory
    {
        double x1 = 0.0, y1 = 0.0;
    };
    Memory getMemory() const { return { x1, y1 }; }
    void setMemory (const Memory& memory)
    {
        x1 = memory.x1;
        y1 = memory.y1;
    }

    double getFrequency() const { return frequency; }

    // Two filters in step, one in each lane; each lane's arithmetic is that of process.
    struct Pair
    {
        Pair (const OnePole& first, const OnePole& second)
            : b0 (TwoLanes::of (first.b0, second.b0)), b1 (TwoLanes::of (first.b1, second.b1)),
              a1 (TwoLanes::of (first.a1, second.a1)), x1 (TwoLanes::of (first.x1, second.x1)),
              y1 (TwoLanes::of (first.y1, second.y1))
        {
        }

        TwoLanes process (TwoLanes x)
        {
            const TwoLanes y = b0 * x + b1 * x1 - a1 * y1;
            x1 = x;
            y1 = y;
            return y;
        }

        // Leaves both filters where the pair has got to.
        void storeInto (OnePole& first, OnePole& second) const
        {
            first.setMemory ({ x1.left(), y1.left() });
            second.setMemory ({ x1.right(), y1.right() });
        }

        TwoLanes b0, b1, a1, x1, y1;
    };

private:
    void updateCoefficients()
    {
        const double held = std::clamp (frequency, kLowestDampingHz, 0.5 * sampleRate - 1.0);
        const double w = 6.28318530718 * held / sampleRate;
        const double k = std::cos (w) / (1.0 + std::sin (w));
        a1 = -k;
        if (kind == Kind::lowPass)
        {
            b0 = b1 = (1.0 - k) / 2.0;
        }
        else
        {
            b0 = (1.0 + k) / 2.0;
            b1 = -b0;
        }
    }

    Kind kind;
    double sampleRate = 44100.0;
    double frequency;
    double b0 = 0.0, b1 = 0.0, a1 = 0.0;
    double x1 = 0.0, y1 = 0.0;
};
} // namespace AudioDev::ReverbAlgo2
