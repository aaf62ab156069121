#pragma once

#include "audiodev/Smoothing.h"

#include <algorithm>
#include <cmath>

/** Stereo-linked peak limiter at 0 dBFS, the last stage of the chain: instant attack (no
    look-ahead, so an over is brought back to full scale in its own sample), 250 ms release, and a
    500 ms crossfade when it is switched on or off. The reduction follows the signal while the
    limiter is off too, so switching it on fades in the reduction that applies now. */
class PeakLimiter
{
public:
    static constexpr double kReleaseMs = 250.0;
    static constexpr double kOnOffFadeMs = 500.0;

    void init (double sampleRate)
    {
        reductionDb.init (sampleRate);
        onLevel.init (sampleRate);
    }

    void setOn (bool on) noexcept { isOn = on; }

    void process (double& left, double& right) noexcept
    {
        // At or below full scale nothing is over, so no logarithm is needed.
        const double peak = std::max (std::abs (left), std::abs (right));
        const double overDb = peak > 1.0 ? 20.0 * std::log10 (peak) : 0.0;
        const double reduction = reductionDb.process (overDb);
        const double target = isOn ? 1.0 : 0.0;
        double on = onLevel.process (target);
        // The one-pole crossfade would leak a trace of the unlimited signal for seconds; once it
        // has covered 99.99 % it lands, so a limiter that is on holds full scale exactly.
        if (on != target && std::abs (on - target) < kCrossfadeLandsWithin)
        {
            onLevel.setCurrent (target);
            on = target;
        }

        if (on != 0.0)
        {
            const double gain = reduction < kUnityBelowDb ? 1.0 : std::pow (10.0, -reduction / 20.0);
            left = left * gain * on + left * (1.0 - on);
            right = right * gain * on + right * (1.0 - on);
        }

        // Nothing that is not a number leaves the plug-in.
        left = std::isfinite (left) ? left : 0.0;
        right = std::isfinite (right) ? right : 0.0;
    }

private:
    // Below this reduction 10^(-dB/20) rounds to exactly 1 in double precision; the release
    // tail takes half a minute to underflow to 0, and needs no power of ten all that time.
    static constexpr double kUnityBelowDb = 1.0e-17;
    static constexpr double kCrossfadeLandsWithin = 1.0e-4;

    AudioDev::Smoothing::SmootherAttackRelease reductionDb { 0.0, kReleaseMs, 0.0 };
    AudioDev::Smoothing::SmootherGeneric<double> onLevel { kOnOffFadeMs, 0.0 };
    bool isOn = true;
};
