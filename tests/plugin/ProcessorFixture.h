#pragma once

// Drives the real processor like a host: prepare, set parameters through the registry, process
// blocks, with an optional play head of our own.
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

/** A play head whose position the test sets. */
struct FakePlayHead : juce::AudioPlayHead
{
    bool hasPosition = true;
    juce::AudioPlayHead::PositionInfo info;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        return info;
    }
};

class ProcessorFixture
{
public:
    explicit ProcessorFixture (double rate = 48000.0, int blockSize = 512, int channels = 2)
        : sampleRate (rate), maxBlock (blockSize), numChannels (channels)
    {
        processor = std::make_unique<QuendrilAudioProcessor>();
        if (channels == 1)
        {
            juce::AudioProcessor::BusesLayout mono;
            mono.inputBuses.add (juce::AudioChannelSet::mono());
            mono.outputBuses.add (juce::AudioChannelSet::mono());
            processor->setBusesLayout (mono);
        }
        processor->setPlayHead (&playHead);
        playHead.info.setBpm (120.0);
        playHead.info.setIsPlaying (true);
        playHead.info.setPpqPosition (0.0);
        processor->prepareToPlay (rate, blockSize);
    }

    quendril::ParameterManager& params() { return processor->getParameterManager(); }
    Effect& effect() { return processor->getEffect(); }

    void set (const juce::String& id, float plainValue) { params().setValue (id, plainValue); }

    /** Switches every section off so the chain is transparent apart from what a test turns on.
        Note: a distortion that is off passes an all-pass copy of its input, in phase with the
        master's dry path. */
    void isolate()
    {
        for (auto* id : { "distortion_power", "delay_power", "reverb_power", "filter_power", "master_limiter" })
            set (id, 0.0f);
        set ("rhythm_trim", 100.0f);
    }

    /** Processes `numSamples` samples from `input(channel, index)` in blocks, returning the output. */
    juce::AudioBuffer<float> render (int numSamples, const std::function<float (int, int)>& input, int blockSize = 0)
    {
        blockSize = blockSize > 0 ? blockSize : maxBlock;
        juce::AudioBuffer<float> out (numChannels, numSamples);
        juce::AudioBuffer<float> block (numChannels, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < numSamples; start += blockSize)
        {
            const int n = std::min (blockSize, numSamples - start);
            block.setSize (numChannels, n, false, false, true);
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < n; ++i)
                    block.setSample (c, i, input (c, renderedSamples + i));
            processor->processBlock (block, midi);
            for (int c = 0; c < numChannels; ++c)
                out.copyFrom (c, start, block, c, 0, n);
            renderedSamples += n;
            if (advancePlayHead)
                playHead.info.setPpqPosition (*playHead.info.getPpqPosition()
                                              + n * (*playHead.info.getBpm()) / (60.0 * sampleRate));
        }
        return out;
    }

    juce::AudioBuffer<float> renderSilence (int numSamples) { return render (numSamples, [] (int, int) { return 0.0f; }); }

    double sampleRate;
    int maxBlock;
    int numChannels;
    bool advancePlayHead = true;
    int renderedSamples = 0;
    FakePlayHead playHead;
    std::unique_ptr<QuendrilAudioProcessor> processor;
};

inline float sineInput (int channel, int index)
{
    return 0.5f * (float) std::sin (0.013 * index + 0.7 * channel);
}
