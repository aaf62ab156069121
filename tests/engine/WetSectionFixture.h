#pragma once

// The chain with every section off but the one under test, set up like a host would, and the
// signals the delay and reverb tests feed it. A test compares it with a reference chain whose
// section is off too: both see the same input, so what differs is the section's own doing.
#include "tests/engine/ProcessorFixture.h"

#include <cstdint>
#include <utility>
#include <vector>

using Settings = std::vector<std::pair<juce::String, float>>;

/** Deterministic white noise in -0.5..0.5, different on each channel. */
inline float noiseInput (int channel, int index)
{
    auto h = (std::uint32_t) index * 2654435761u ^ (std::uint32_t) (channel + 1) * 0x9E3779B9u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return (float) ((h & 0xFFFFFFu) / double (0xFFFFFF) - 0.5);
}

/** Every section off, then `settings`, then silence until the start-up fades have settled.
    The gate stays before the sections ("Pre"), so what follows them passes their output as it
    is. The silence ends in the middle of a gate step, away from its fades. */
inline std::unique_ptr<ProcessorFixture> isolatedChain (const Settings& settings, double rate = 44100.0,
                                                        double bpm = 120.0)
{
    auto f = std::make_unique<ProcessorFixture> (rate, 512);
    f->playHead.info.setBpm (bpm);
    f->isolate();
    for (const auto& [id, value] : settings)
        f->set (id, value);
    f->renderSilence ((int) (rate * 1.125));
    return f;
}

inline std::vector<float> channelOf (const juce::AudioBuffer<float>& buffer, int channel)
{
    const auto* samples = buffer.getReadPointer (channel);
    return { samples, samples + buffer.getNumSamples() };
}

/** The left output for a unit impulse on both channels at the next sample. */
inline std::vector<float> impulseResponse (ProcessorFixture& f, int length)
{
    const int start = f.renderedSamples;
    return channelOf (f.render (length, [start] (int, int i) { return i == start ? 1.0f : 0.0f; }), 0);
}

/** Index of the first sample at which a and b differ, or -1. */
inline int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return (int) i;
    return -1;
}

inline float peakOf (const juce::AudioBuffer<float>& buffer, int start = 0, int count = -1)
{
    count = count < 0 ? buffer.getNumSamples() - start : count;
    float peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = std::max (peak, buffer.getMagnitude (c, start, count));
    return peak;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}
