#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <random>

/** A loud, bright test signal: noise plus a sine that peaks above full scale. */
struct TestSignal
{
    explicit TestSignal (unsigned seed) : random (seed) {}

    void fill (juce::AudioBuffer<float>& buffer)
    {
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++phase)
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, i, 1.4f * std::sin (0.031f * (float) phase + (float) c) + noise (random));
    }

    std::minstd_rand random;
    int phase = 0;
};
