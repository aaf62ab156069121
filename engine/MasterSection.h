#pragma once

#include "AudioDev/Smoothing.h"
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
        meters[0][inputMeter].process (left);
        meters[1][inputMeter].process (right);
    }

    /** Master mix with the dry signal, width, output gain, limiter and output meters. */
    void processOutput (double& left, double& right) noexcept
    {
        const double width = widthSmoother.process (widthAmount);
        const double mix = mixSmoother.process (wetLevel);
        const double dryFactor = wetSoloSmoother.process (wetSolo ? 0.0 : 1.0);
        const double dryGain = dryFactor * (mixLocked ? 1.0 : 1.0 - mix);

        double dryL = dryLeft, dryR = dryRight;
        dryPath.process (dryL, dryR, dryGain);

        const double mid = (left + right) * 0.5;
        const double wetL = (left * (1.0 - width) + mid * width) * mix;
        const double wetR = (right * (1.0 - width) + mid * width) * mix;

        const double outputGainNow = outputGainSmoother.process (outputGain);
        left = (dryL + wetL) * outputGainNow;
        right = (dryR + wetR) * outputGainNow;

        limiter.process (left, right);
        meters[0][outputMeter].process (left);
        meters[1][outputMeter].process (right);
    }

    // Meter readings for the editor, safe from any thread. Other channels or meters read 0, false, 0.
    float getNormalizedMeterValue (int meter, int channel) const noexcept;
    bool getChannelIsClipped (int meter, int channel) const noexcept;
    float getMaxValue (int meter, int channel) const noexcept;

private:
    using Smoother = AudioDev::Smoothing::SmootherGeneric<double>;
    static constexpr double kSmoothingMs = 20.0;

    const MeterChannel* findMeter (int meter, int channel) const noexcept;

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
    std::array<std::array<MeterChannel, kMeters>, kChannels> meters; // [channel][meter]
};
