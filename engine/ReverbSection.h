#pragma once

#include "audiodev/ReverbAPL.h"
#include "audiodev/SmootherGeneric.h"
#include "engine/SectionBandLimiter.h"
#include "engine/SectionWetMix.h"

/** The reverb of the chain: the reverb unit, a smoothed narrowing of its stereo width, band limits
    and a smoothed wet level. The unit runs whether the section is powered or not, so its tail
    keeps decaying while the section is off. */
class ReverbSection
{
public:
    ReverbSection();

    /** Allocates the reverb's memory at the new rate (empty) and restarts at full width. */
    void init (double sampleRate);

    void setPower (bool on) noexcept { wetMix.setPower (on); }
    bool getPower() const noexcept { return wetMix.getPower(); }

    // Each setter takes its parameter's plain value.
    void setTime (float seconds) noexcept;
    void setSize (float percent) noexcept;
    void setDamp (float hz) noexcept; // the in-loop low-pass
    void setWidth (float percent) noexcept;
    void setMixPercent (float percent) noexcept { wetMix.setMixPercent (percent); }
    void setMixLock (float value) noexcept { wetMix.setMixLock (value); }
    void setFreqStart (float hz) noexcept { band.setHighEdgeHz (hz); }
    void setFreqEnd (float hz) noexcept { band.setLowEdgeHz (hz); }

    /** Processes one stereo sample in place; forcedOff holds the section off for this sample
        (the order switch) without touching the stored setting. */
    void process (double& left, double& right, bool forcedOff) noexcept
    {
        double wetLeft = left, wetRight = right;
        reverb.process (wetLeft, wetRight);
        finishFrame (left, right, wetLeft, wetRight, forcedOff);
    }

    /** Processes a run of n stereo samples in place: the same as n calls of the one-sample form
        with forcedOff false. */
    void process (double* left, double* right, int n) noexcept;

    /** True once the wet level has faded below the order-switch threshold. */
    bool isSilent() const noexcept { return wetMix.isSilent(); }

    /** Forgets the tail and the band filters' memories; settings and levels stay. */
    void clear() noexcept
    {
        reverb.clear();
        band.clear();
    }

    const AudioDev::ReverbAlgo2::ReverbAPL& getReverbUnit() const noexcept { return reverb; }
    double getWetLevel() const noexcept { return wetMix.getLevel(); }

private:
    static constexpr double kWidthSmoothingMs = 20.0;

    /** Everything after the reverb unit: narrowing, band limits and the mix into the dry sample. */
    void finishFrame (double& left, double& right, double wetLeft, double wetRight, bool forcedOff) noexcept
    {
        narrow (wetLeft, wetRight);
        band.process (wetLeft, wetRight);
        wetMix.apply (left, right, wetLeft, wetRight, forcedOff);
    }

    /** Pulls the reverb toward its mid signal by the smoothed narrowing. */
    void narrow (double& wetLeft, double& wetRight) noexcept
    {
        const double toMono = widthSmoother.process (narrowing);
        if (toMono != 0.0)
            pullTowardMid (wetLeft, wetRight, toMono);
    }

    static void pullTowardMid (double& wetLeft, double& wetRight, double toMono) noexcept
    {
        const double mid = (wetLeft + wetRight) * 0.5;
        wetLeft = wetLeft * (1.0 - toMono) + mid * toMono;
        wetRight = wetRight * (1.0 - toMono) + mid * toMono;
    }

    /** narrow over a run while the smoothed narrowing rests on its setting. */
    void narrowSteadily (double* wetLeft, double* wetRight, int n) const noexcept;

    AudioDev::ReverbAlgo2::ReverbAPL reverb;
    double narrowing = 0.0; // how far the reverb is pulled toward its mid signal: 0 full width, 1 mono
    AudioDev::Smoothing::SmootherGeneric<double> widthSmoother { kWidthSmoothingMs, 0.0 };
    SectionBandLimiter band;
    SectionWetMix wetMix;
};
