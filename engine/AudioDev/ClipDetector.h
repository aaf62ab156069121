#pragma once
// A meter's clip flag, held for a period after the last clipping sample.

#include "AudioDev/MeterCounter.h"
#include "AudioDev/RelaxedAtomic.h"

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

    void newLoopStarted() { clipped.store (false); }

    // Safe to call from any thread.
    bool readClipped() const { return clipped.load(); }

    RelaxedAtomic<bool> clipped { false };
};
} // namespace AudioDev::Metering
