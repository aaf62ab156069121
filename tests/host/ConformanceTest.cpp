// What plug-in validators check, run against the built VST3 and LV2 binaries as a DAW loads them.
#include <gtest/gtest.h>

#include "tests/host/AllocationCounter.h"
#include "tests/host/HostedPlugin.h"

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace
{
using Format = HostedPlugin::Format;
using Instance = juce::AudioPluginInstance;

juce::AudioProcessorParameter* parameterNamed (Instance& p, const juce::String& name)
{
    for (auto* param : p.getParameters())
        if (param->getName (100) == name)
            return param;
    return nullptr;
}

void setParameter (Instance& p, const juce::String& name, float normalised)
{
    auto* param = parameterNamed (p, name);
    ASSERT_NE (param, nullptr) << name;
    param->setValueNotifyingHost (normalised);
}

/** Fills a block with a loud, bright test signal: noise plus a sine that peaks above full scale. */
void fillTestSignal (juce::AudioBuffer<float>& buffer, std::minstd_rand& random, int& phase)
{
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    for (int i = 0; i < buffer.getNumSamples(); ++i, ++phase)
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample (c, i, 1.4f * std::sin (0.031f * (float) phase + (float) c) + noise (random));
}

struct BlockCheck
{
    bool finite = true, subnormal = false;
    float peak = 0.0f;

    void add (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto x = buffer.getSample (c, i);
                finite = finite && std::isfinite (x);
                subnormal = subnormal || std::fpclassify (x) == FP_SUBNORMAL;
                peak = std::max (peak, std::abs (x));
            }
    }
};

struct Hosted : ::testing::TestWithParam<Format>
{
    std::unique_ptr<Instance> load (double rate = 48000.0, int block = 512)
    {
        auto p = HostedPlugin::load (GetParam(), rate, block);
        if (p != nullptr)
            p->enableAllBuses();
        return p;
    }
};

std::string formatName (const ::testing::TestParamInfo<Format>& info)
{
    return HostedPlugin::formatName (info.param).toStdString();
}
} // namespace

TEST_P (Hosted, EveryRateAndBlockSizeGivesCleanOutputUnderTheLimiter)
{
    for (bool post : { false, true })
        for (double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
            for (int block : { 1, 7, 64, 512, 1024, 4096 })
            {
                SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (block) + (post ? ", Post" : ", Pre"));
                auto p = load (rate, block);
                ASSERT_NE (p, nullptr);
                setParameter (*p, "Master Limiter Power", 1.0f);
                setParameter (*p, "Sequencer Pre/Post Effects", post ? 1.0f : 0.0f);
                p->prepareToPlay (rate, block);

                juce::AudioBuffer<float> buffer (2, block);
                juce::MidiBuffer midi;
                std::minstd_rand random (7);
                int phase = 0;
                BlockCheck check;
                const int total = (int) (rate * 0.15);
                for (int done = 0; done < total; done += block)
                {
                    fillTestSignal (buffer, random, phase);
                    p->processBlock (buffer, midi);
                    if (done > (int) (rate * 0.05)) // the limiter crossfades in over its first moments
                        check.add (buffer);
                }
                EXPECT_TRUE (check.finite);
                EXPECT_FALSE (check.subnormal);
                EXPECT_LE (check.peak, 1.0f + 1e-6f);
                p->releaseResources();
            }
}

TEST_P (Hosted, VaryingAndShortBlocksStayClean)
{
    auto p = load (48000.0, 1024);
    ASSERT_NE (p, nullptr);
    p->prepareToPlay (48000.0, 1024);

    std::minstd_rand random (11);
    int phase = 0;
    BlockCheck check;
    juce::MidiBuffer midi;
    for (int n = 0; n < 300; ++n)
    {
        juce::AudioBuffer<float> buffer (2, 1 + (int) (random() % 1024));
        fillTestSignal (buffer, random, phase);
        p->processBlock (buffer, midi);
        check.add (buffer);
    }
    EXPECT_TRUE (check.finite);
    EXPECT_FALSE (check.subnormal);
}

TEST_P (Hosted, NonFiniteInputDoesNotLeaveTheChainStuck)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    p->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    std::minstd_rand random (3);
    int phase = 0;

    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, bad);
        p->processBlock (buffer, midi);

        // The sections' own decay (reverb tail, delay feedback) dies away; then audio comes through.
        BlockCheck check;
        float lastPeak = 0.0f;
        for (int n = 0; n < 48000 * 12 / 512; ++n)
        {
            fillTestSignal (buffer, random, phase);
            p->processBlock (buffer, midi);
            check.add (buffer);
            lastPeak = buffer.getMagnitude (0, 512);
        }
        EXPECT_TRUE (check.finite);
        EXPECT_GT (lastPeak, 0.01f);
    }
}

TEST_P (Hosted, AutomationFromAnotherThreadWhileProcessing)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    p->prepareToPlay (48000.0, 32);
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread automation ([&] {
        std::minstd_rand random (5);
        auto params = p->getParameters();
        while (! stop)
        {
            for (auto* param : params)
                param->setValueNotifyingHost ((float) (random() % 1000) / 999.0f);
            const auto seen = blocks.load();
            while (! stop && blocks.load() == seen)
                std::this_thread::yield(); // one round of changes every 32 samples
        }
    });

    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    std::minstd_rand random (9);
    int phase = 0;
    BlockCheck check;
    for (int n = 0; n < 3000; ++n)
    {
        fillTestSignal (buffer, random, phase);
        p->processBlock (buffer, midi);
        check.add (buffer);
        ++blocks;
    }
    stop = true;
    automation.join();
    EXPECT_TRUE (check.finite);
}

TEST_P (Hosted, TextConversionsOfEveryParameterAtRandomValues)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    std::minstd_rand random (13);
    for (auto* param : p->getParameters())
        for (int n = 0; n < 20; ++n)
        {
            const auto value = (float) (random() % 10001) / 10000.0f;
            const auto text = param->getText (value, 64);
            const auto back = param->getValueForText (text);
            EXPECT_TRUE (std::isfinite (back)) << param->getName (100) << " " << text;
        }
}

TEST_P (Hosted, StateRoundTripGivesEveryParameterBack)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    std::minstd_rand random (17);
    for (auto* param : p->getParameters())
        param->setValueNotifyingHost ((float) (random() % 1000) / 999.0f);

    juce::MemoryBlock saved;
    p->getStateInformation (saved);
    juce::Array<float> values;
    for (auto* param : p->getParameters())
        values.add (param->getValue());

    for (auto* param : p->getParameters())
        param->setValueNotifyingHost ((float) (random() % 1000) / 999.0f);
    p->setStateInformation (saved.getData(), (int) saved.getSize());

    // An LV2 host learns the restored values from the plug-in's next run.
    p->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p->processBlock (buffer, midi);

    for (int i = 0; i < values.size(); ++i)
        EXPECT_NEAR (p->getParameters()[i]->getValue(), values[i], 1e-6f) << p->getParameters()[i]->getName (100);

    juce::MemoryBlock again;
    p->getStateInformation (again);
    EXPECT_EQ (again, saved);
}

TEST_P (Hosted, StateRestoredOnABackgroundThreadWhileProcessing)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    p->prepareToPlay (48000.0, 256);
    juce::MemoryBlock saved;
    p->getStateInformation (saved);

    std::atomic<bool> stop { false };
    std::thread restorer ([&] {
        for (int n = 0; n < 40; ++n)
            p->setStateInformation (saved.getData(), (int) saved.getSize());
        stop = true;
    });
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    std::minstd_rand random (19);
    int phase = 0;
    BlockCheck check;
    while (! stop)
    {
        fillTestSignal (buffer, random, phase);
        p->processBlock (buffer, midi);
        check.add (buffer);
    }
    restorer.join();
    EXPECT_TRUE (check.finite);
}

TEST_P (Hosted, ProcessingAllocatesNothingFromTheSecondBlockOn)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    setParameter (*p, "Master Limiter Power", 1.0f);
    p->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    std::minstd_rand random (23);
    int phase = 0;

    fillTestSignal (buffer, random, phase);
    p->processBlock (buffer, midi);

    AllocationCounter::arm();
    for (int n = 0; n < 400; ++n)
    {
        if (n % 50 == 0)
            setParameter (*p, "Delay Feedback", (float) (n % 100) / 100.0f); // a change to deliver
        fillTestSignal (buffer, random, phase);
        p->processBlock (buffer, midi);
    }
    EXPECT_EQ (AllocationCounter::disarm(), 0);
}

TEST_P (Hosted, LifecycleRepreparesAndSurvivesManyInstances)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    std::minstd_rand random (29);
    int phase = 0;

    auto p = load();
    ASSERT_NE (p, nullptr);
    for (double rate : { 44100.0, 96000.0, 22050.0 }) // no releaseResources in between
    {
        p->prepareToPlay (rate, 256);
        fillTestSignal (buffer, random, phase);
        p->processBlock (buffer, midi);
    }
    p.reset();

    for (int n = 0; n < 50; ++n)
    {
        auto q = load (48000.0, 256);
        ASSERT_NE (q, nullptr);
        q->prepareToPlay (48000.0, 256);
        fillTestSignal (buffer, random, phase);
        q->processBlock (buffer, midi);
        q->releaseResources();
    }
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, Hosted, ::testing::Values (Format::vst3, Format::lv2), formatName);
