#pragma once

#include "audiodev/SmootherGeneric.h"
#include "engine/SectionSilence.h"

#include <algorithm>
#include <cmath>

/** The wet level of the delay and reverb sections: power, mix and mix lock, the level smoothed
    over 20 ms. With the lock on the dry signal stays at unity; otherwise it falls as the wet level
    rises. */
class SectionWetMix
{
public:
    /** Keeps the current level, so a new rate does not make the mix jump. */
    void init (double sampleRate) { wetLevel.init (sampleRate); }

    void setPower (bool on) noexcept { powered = on; }
    bool getPower() const noexcept { return powered; }

    void setMixPercent (float percent) noexcept
    {
        if (std::isfinite (percent))
            mix = std::clamp ((double) percent, 0.0, 100.0) / 100.0;
    }

    void setMixLock (float value) noexcept { locked = value > 0.5f; }

    /** Mixes one stereo sample of the wet signal into the dry one in place; forcedOff fades the
        wet level toward 0 for this sample whatever the power. */
    void apply (double& left, double& right, double wetLeft, double wetRight, bool forcedOff) noexcept
    {
        const double level = wetLevel.process (powered && ! forcedOff ? mix : 0.0);
        if (level == 0.0)
            return; // fully dry: exactly the input
        const double dry = locked ? 1.0 : 1.0 - level;
        left = left * dry + wetLeft * level;
        right = right * dry + wetRight * level;
    }

    /** The same for a run of n samples. A settled level is used as it stands, and a level
        settled at 0 leaves the dry signal exactly as it was. */
    void apply (double* left, double* right, const double* wetLeft, const double* wetRight, int n) noexcept
    {
        const double target = powered ? mix : 0.0;
        if (! wetLevel.isSettledOn (target))
        {
            for (int i = 0; i < n; ++i)
                apply (left[i], right[i], wetLeft[i], wetRight[i], false);
            return;
        }
        if (target == 0.0)
            return;
        const double dry = locked ? 1.0 : 1.0 - target;
        for (int i = 0; i < n; ++i)
        {
            left[i] = left[i] * dry + wetLeft[i] * target;
            right[i] = right[i] * dry + wetRight[i] * target;
        }
    }

    bool isSilent() const noexcept { return isBelowSwitchThreshold (wetLevel.current); }
    double getLevel() const noexcept { return wetLevel.current; }

private:
    static constexpr double kSmoothingMs = 20.0;

    bool powered = true;
    double mix = 1.0;
    bool locked = false;
    AudioDev::Smoothing::SmootherGeneric<double> wetLevel { kSmoothingMs, 0.0 };
};
