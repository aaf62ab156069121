#pragma once
// A meter's clip flag, held for a period after the last clipping sample.

#include "audiodev/MeterCounter.h"
#include "audiodev/RelaxedAtomic.h"

#include <cmath>

namespace AudioDev::Metering
{
template <int HoldSeconds>
class ClipDetector : public Counter<HoldSeconds>
{
public:
    // Above full scale clips; exactly 1.0 does not. NaN counts as a clip too:
    // it is no valid sample, and the user should see that something went wrong.
    void process (double x)
    {
        const bool clips = ! (std::abs (x) <= 1.0);
        if (clips)
            clipped.store (true);
        if (this->countSample (clips))
            newLoopStarted();
    }

    // A run of n samples, the same as n calls of process (x[i]): only the last clipping sample
    // and the samples after it decide the flag, which is stored once.
    void process (const double* x, int n)
    {
        if (n <= 0)
            return;
        int lastClip = -1;
        for (int i = 0; i < n; ++i)
            lastClip = ! (std::abs (x[i]) <= 1.0) ? i : lastClip;

        bool held = clipped.load();
        if (lastClip >= 0)
            held = ! this->countSample (true);
        if (this->countQuietSamples (n - 1 - lastClip))
            held = false;
        clipped.store (held);
    }

    void newLoopStarted() { clipped.store (false); }

    // Safe to call from any thread.
    bool readClipped() const { return clipped.load(); }

    RelaxedAtomic<bool> clipped { false };
};
} // namespace AudioDev::Metering
