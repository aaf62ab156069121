/*
 * Prepares the master section's smoothers, limiter, meters and dry path for a sample rate, turns
 * plain parameter values into the linear factors the processing reads, and answers meter queries
 * through one bounds-checked lookup.
 */
#include "engine/MasterSection.h"

#include <cmath>

namespace
{
// Decibels to linear gain: 0 dB gives 1, -6 dB about 0.501, +20 dB gives 10.
double gainForDb (float db) { return std::pow (10.0, (double) db / 20.0); }
} // namespace

void MasterSection::init (double sampleRate)
{
    inputGainSmoother.init (sampleRate);
    outputGainSmoother.init (sampleRate);

    // The width restarts from "unchanged" whenever the rate is set.
    widthSmoother.init (sampleRate);
    widthSmoother.reset (kSmoothingMs);
    limiter.init (sampleRate);
    mixSmoother.init (sampleRate);
    wetSoloSmoother.init (sampleRate);

    // Readings and holds survive a new rate.
    for (auto& channel : meters)
        for (auto& meter : channel)
            meter.init (sampleRate);

    dryPath.init (sampleRate);
}

void MasterSection::setInputGainDb (float value) noexcept { inputGain = gainForDb (value); }
void MasterSection::setOutputGainDb (float value) noexcept { outputGain = gainForDb (value); }
// 100 % gives 0, leaving each wet channel as it is; 0 % gives 1, pulling both wet channels fully
// to the mid signal.
void MasterSection::setWidth (float percent) noexcept { widthAmount = (100.0 - (double) percent) / 100.0; }
// With the mix unlocked the dry gain follows as 1 - wet: 30 % gives wet 0.3 and dry 0.7.
void MasterSection::setMixPercent (float percent) noexcept { wetLevel = (double) percent / 100.0; }

const MeterChannel* MasterSection::findMeter (int meter, int channel) const noexcept
{
    // Any index out of range gives null, so the readers below answer 0 or false.
    if (channel < 0 || channel >= kChannels || meter < 0 || meter >= kMeters)
        return nullptr;
    return &meters[(size_t) channel][(size_t) meter];
}

float MasterSection::getNormalizedMeterValue (int meter, int channel) const noexcept
{
    const auto* m = findMeter (meter, channel);
    return m != nullptr ? m->readNormalized() : 0.0f;
}

bool MasterSection::getChannelIsClipped (int meter, int channel) const noexcept
{
    const auto* m = findMeter (meter, channel);
    return m != nullptr && m->readClipped();
}

float MasterSection::getMaxValue (int meter, int channel) const noexcept
{
    const auto* m = findMeter (meter, channel);
    return m != nullptr ? m->readMaxDb() : 0.0f;
}
