#pragma once

#include "audiodev/DelaySyncedStereoDampened.h"
#include "engine/ChainBlock.h"
#include "engine/SectionBandLimiter.h"
#include "engine/SectionWetMix.h"

#include <array>

/** The tempo-synced stereo echo of the chain: two synced lines whose feedback is damped, a vibrato
    on each echo, then band limits and a smoothed wet level. The echo unit runs whether the section
    is powered or not, so echoes still circulating are heard again when it comes back on. */
class DelaySection
{
public:
    static constexpr int kMaxDelayMs = 5000;
    using EchoUnit = AudioDev::Delay::DelaySyncedStereoDampened<kMaxDelayMs>;

    DelaySection();

    /** Allocates the lines at the new rate (empty); settings and levels stay. */
    void init (double sampleRate);

    void setPower (bool on) noexcept { wetMix.setPower (on); }
    bool getPower() const noexcept { return wetMix.getPower(); }

    // Each setter takes its parameter's plain value.
    void setTime (float choice) noexcept;      // "delay_time": a note value and feel, 0 to 8
    void setFeedback (float percent) noexcept; // 0 to 99
    void setDamp (float hz) noexcept;          // low-pass of the feedback
    void setDetune (float percent) noexcept;   // vibrato amount
    void setMixPercent (float percent) noexcept { wetMix.setMixPercent (percent); }
    void setMixLock (float value) noexcept { wetMix.setMixLock (value); }
    void setFreqStart (float hz) noexcept { band.setHighEdgeHz (hz); }
    void setFreqEnd (float hz) noexcept { band.setLowEdgeHz (hz); }

    /** The block's tempo for both lines; a tempo that is not a finite number above 0 is ignored. */
    void setBpm (double bpm) noexcept;

    /** Processes one stereo sample in place; forcedOff holds the section off for this sample
        (the order switch) without touching the stored setting. */
    void process (double& left, double& right, bool forcedOff) noexcept
    {
        double echoLeft = left, echoRight = right;
        echo.process (echoLeft, echoRight);
        band.process (echoLeft, echoRight);
        wetMix.apply (left, right, echoLeft, echoRight, forcedOff);
    }

    /** Processes a run of n stereo samples in place, n at most kChainBlockFrames; the same as n
        calls of the one-sample form with forcedOff false. */
    void process (double* left, double* right, int n) noexcept;

    /** True once the wet level has faded below the order-switch threshold. */
    bool isSilent() const noexcept { return wetMix.isSilent(); }

    /** Silences the echoes and the band filters, and fades the echo input in again. */
    void clear() noexcept
    {
        echo.clear();
        band.clear();
    }

    const EchoUnit& getEchoUnit() const noexcept { return echo; }
    double getWetLevel() const noexcept { return wetMix.getLevel(); }

private:
    static constexpr double kConstructionDampHz = 20000.0;

    EchoUnit echo;
    SectionBandLimiter band;
    SectionWetMix wetMix;
    std::array<double, kChainBlockFrames> echoesLeft {}, echoesRight {}; // a run's band-limited echoes

    // As last asked for: a rate that held it below its Nyquist frequency must not keep it there
    // once a higher rate comes back.
    double dampHz = kConstructionDampHz;
};
