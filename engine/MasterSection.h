#pragma once

#include "audiodev/Smoothing.h"
#include "engine/ChainBlock.h"
#include "engine/MasterDryPath.h"
#include "engine/MeterChannel.h"
#include "engine/PeakLimiter.h"

#include <array>

/** The stages around the effect sections: input gain and input meters before them; after them
    the master mix of the processed ("wet") signal, with its stereo width, and the dry signal,
    then output gain, the limiter and the output meters. */
class MasterSection
{
public:
    static constexpr int kChannels = 2;
    enum Meter
    {
        inputMeter = 0,
        outputMeter = 1,
        kMeters = 2
    };

    void init (double sampleRate);

    // Each setter takes its parameter's plain value.
    void setInputGainDb (float value) noexcept;
    void setOutputGainDb (float value) noexcept;
    void setWidth (float percent) noexcept;
    void setMixPercent (float percent) noexcept;
    void setMixLock (float value) noexcept { mixLocked = value > 0.5f; }
    void setWetSolo (float value) noexcept { wetSolo = value > 0.5f; }
    void setLimiter (float value) noexcept { limiter.setOn (value > 0.5f); }

    /** The dry path splits at the distortion's crossovers, whatever the distortion's mode. */
    void setDryCrossovers() { dryPath.setCrossovers(); }

    /** Input gain and input meters; the result is also the master's dry signal. */
    void processInput (double& left, double& right) noexcept
    {
        const double gain = inputGainSmoother.process (inputGain);
        left *= gain;
        right *= gain;
        dryLeft = left;
        dryRight = right;
        MeterChannel::process (meters[0][inputMeter], meters[1][inputMeter], left, right);
    }

    /** Master mix with the dry signal, width, output gain, limiter and output meters. */
    void processOutput (double& left, double& right) noexcept
    {
        mixFrame (left, right, dryLeft, dryRight, nextMixGains());
        limiter.process (left, right);
        MeterChannel::process (meters[0][outputMeter], meters[1][outputMeter], left, right);
    }

    /** The input stage for a run of n frames in place, n at most kChainBlockFrames; the run's dry
        signal is kept for the output stage of the same run. */
    void processInput (double* left, double* right, int n) noexcept
    {
        const bool steady = inputGainSmoother.isSettledOn (inputGain);
        for (int i = 0; i < n; ++i)
        {
            const double gain = steady ? inputGain : inputGainSmoother.process (inputGain);
            left[i] *= gain;
            right[i] *= gain;
            runDryLeft[(size_t) i] = left[i];
            runDryRight[(size_t) i] = right[i];
        }
        feedMeters (inputMeter, left, right, n);
    }

    /** The output stage for the run the last block-wise processInput took, in place. */
    void processOutput (double* left, double* right, int n) noexcept
    {
        const bool steady = mixGainsHold();
        MixGains gains = nextMixGains();
        if (steady && gains.dry == 0.0 && dryPath.isAtRest())
            mixWetOnly (left, right, n, gains);
        else
            for (int i = 0; i < n; ++i)
            {
                if (i > 0 && ! steady)
                    gains = nextMixGains();
                mixFrame (left[i], right[i], runDryLeft[(size_t) i], runDryRight[(size_t) i], gains);
            }
        for (int i = 0; i < n; ++i)
            limiter.process (left[i], right[i]);
        feedMeters (outputMeter, left, right, n);
    }

    // Meter readings for the editor, safe from any thread. Other channels or meters read 0, false, 0.
    float getNormalizedMeterValue (int meter, int channel) const noexcept;
    bool getChannelIsClipped (int meter, int channel) const noexcept;
    float getMaxValue (int meter, int channel) const noexcept;

private:
    using Smoother = AudioDev::Smoothing::SmootherGeneric<double>;
    static constexpr double kSmoothingMs = 20.0;

    const MeterChannel* findMeter (int meter, int channel) const noexcept;

    /** One frame's smoothed width, wet level, dry gain and output gain. */
    struct MixGains
    {
        double width, wet, dry, output;
    };

    MixGains nextMixGains() noexcept
    {
        const double width = widthSmoother.process (widthAmount);
        const double wet = mixSmoother.process (wetLevel);
        const double dryFactor = wetSoloSmoother.process (dryFactorTarget());
        const double output = outputGainSmoother.process (outputGain);
        return { width, wet, dryFactor * (mixLocked ? 1.0 : 1.0 - wet), output };
    }

    double dryFactorTarget() const noexcept { return wetSolo ? 0.0 : 1.0; }

    /** Every smoother of the mix has settled, so each frame's gains are the same. */
    bool mixGainsHold() const noexcept
    {
        return widthSmoother.isSettledOn (widthAmount) && mixSmoother.isSettledOn (wetLevel)
            && wetSoloSmoother.isSettledOn (dryFactorTarget()) && outputGainSmoother.isSettledOn (outputGain);
    }

    void mixFrame (double& left, double& right, double dryL, double dryR, const MixGains& gains) noexcept
    {
        dryPath.process (dryL, dryR, gains.dry);

        const double mid = (left + right) * 0.5;
        const double wetL = (left * (1.0 - gains.width) + mid * gains.width) * gains.wet;
        const double wetR = (right * (1.0 - gains.width) + mid * gains.width) * gains.wet;

        left = (dryL + wetL) * gains.output;
        right = (dryR + wetR) * gains.output;
    }

    /** mixFrame for a run whose dry path rests at a gain of 0, so the dry signal is exactly 0. */
    static void mixWetOnly (double* left, double* right, int n, const MixGains& gains) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const double mid = (left[i] + right[i]) * 0.5;
            const double wetL = (left[i] * (1.0 - gains.width) + mid * gains.width) * gains.wet;
            const double wetR = (right[i] * (1.0 - gains.width) + mid * gains.width) * gains.wet;
            left[i] = (0.0 + wetL) * gains.output; // adding the dry 0 turns a wet -0 into +0, as the mix does
            right[i] = (0.0 + wetR) * gains.output;
        }
    }

    /** Both channels' meters in step, so their logarithms are taken together. */
    void feedMeters (int meter, const double* left, const double* right, int n) noexcept
    {
        MeterChannel::process (meters[0][(size_t) meter], meters[1][(size_t) meter], left, right, n);
    }

    double inputGain = 1.0;
    double outputGain = 1.0;
    double wetLevel = 1.0;
    double widthAmount = 0.0; // how far each wet channel is pulled toward the mid signal
    bool mixLocked = false;   // the dry path stays at unity whatever the wet level
    bool wetSolo = false;

    Smoother inputGainSmoother { kSmoothingMs, 1.0 };
    Smoother outputGainSmoother { kSmoothingMs, 1.0 };
    Smoother widthSmoother { 500.0, 0.0 }; // 20 ms from init on
    Smoother mixSmoother { kSmoothingMs, 0.0 };
    Smoother wetSoloSmoother { kSmoothingMs, 0.0 };
    PeakLimiter limiter;
    MasterDryPath dryPath;

    double dryLeft = 0.0, dryRight = 0.0; // the input after the input gain, for the dry path
    std::array<double, kChainBlockFrames> runDryLeft {}, runDryRight {}; // the same for a run
    std::array<std::array<MeterChannel, kMeters>, kChannels> meters; // [channel][meter]
};
