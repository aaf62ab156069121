// What plug-in validators check, run against the built VST3 and LV2 binaries as a DAW loads them.
#include <gtest/gtest.h>

#include "tests/host/HostedPlugin.h"
#include "tests/support/TestSignal.h"

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace
{
using Format = HostedPlugin::Format;
using Instance = juce::AudioPluginInstance;

// Matches the name truncated to 100 characters exactly; returns the first match, or null.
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
    // A failing assert here returns only from this helper, so the calling test keeps running after
    // the failure is recorded.
    ASSERT_NE (param, nullptr) << name;
    param->setValueNotifyingHost (normalised);
}

// Accumulates over many blocks: finite latches false and subnormal latches true at the first
// offending sample, and peak keeps the largest absolute sample.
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
    // Null from the loader passes straight through; otherwise all buses are enabled before the
    // caller prepares the instance.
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
    // 2 orders by 6 rates by 6 block sizes gives 72 freshly loaded instances.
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
                TestSignal signal (7);
                BlockCheck check;
                // The limiter crossfades in over half a second; judge the peak once it is fully on.
                const int settle = (int) (rate * 1.0), total = settle + (int) (rate * 0.1);
                // Only blocks starting at or after one second are judged, up to 1.1 s. At 48000 Hz
                // with block 4096 that is the single block starting at 49152; with block 1 it is
                // 4800 samples.
                for (int done = 0; done < total; done += block)
                {
                    signal.fill (buffer);
                    p->processBlock (buffer, midi);
                    if (done >= settle)
                        check.add (buffer);
                }
                EXPECT_TRUE (check.finite);
                EXPECT_FALSE (check.subnormal);
                // The peak may exceed full scale by at most 1e-6.
                EXPECT_LE (check.peak, 1.0f + 1e-6f);
                p->releaseResources();
            }
}

TEST_P (Hosted, VaryingAndShortBlocksStayClean)
{
    auto p = load (48000.0, 1024);
    ASSERT_NE (p, nullptr);
    p->prepareToPlay (48000.0, 1024);

    TestSignal signal (11);
    BlockCheck check;
    juce::MidiBuffer midi;
    for (int n = 0; n < 300; ++n)
    {
        // Each buffer is 1 to 1024 samples long, never beyond the 1024 the instance was prepared
        // for.
        juce::AudioBuffer<float> buffer (2, 1 + (int) (signal.random() % 1024));
        signal.fill (buffer);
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
    TestSignal signal (3);

    // One all-NaN block, then one all-infinity block, each followed by its own recovery run.
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, bad);
        p->processBlock (buffer, midi);

        // The sections' own decay (reverb tail, delay feedback) dies away; then audio comes through.
        BlockCheck check;
        float lastPeak = 0.0f;
        // 48000 * 12 / 512 gives 1125 blocks, twelve seconds. The check covers every block from
        // the first one after the bad input, and lastPeak is the magnitude of channel 0 in the
        // final block.
        for (int n = 0; n < 48000 * 12 / 512; ++n)
        {
            signal.fill (buffer);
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
            // Waits for the audio loop to count one more block; checking stop also ends the wait
            // once processing has finished.
            while (! stop && blocks.load() == seen)
                std::this_thread::yield(); // one round of changes every 32 samples
        }
    });

    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    TestSignal signal (9);
    BlockCheck check;
    for (int n = 0; n < 3000; ++n)
    {
        signal.fill (buffer);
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
            // Values run from 0 to 1 inclusive in steps of 0.0001.
            const auto value = (float) (random() % 10001) / 10000.0f;
            const auto text = param->getText (value, 64);
            const auto back = param->getValueForText (text);
            // Only a finite round trip is required, not the value it started from.
            EXPECT_TRUE (std::isfinite (back)) << param->getName (100) << " " << text;
        }
}

TEST_P (Hosted, StateRoundTripGivesEveryParameterBack)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    p->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // The host learns values the plug-in snapped (a switch, a choice) from a restore and a run.
    auto restoreAndRun = [&] (const juce::MemoryBlock& state) {
        p->setStateInformation (state.getData(), (int) state.getSize());
        buffer.clear();
        p->processBlock (buffer, midi);
    };
    auto randomise = [&] (unsigned seed) {
        std::minstd_rand random (seed);
        for (auto* param : p->getParameters())
            param->setValueNotifyingHost ((float) (random() % 1000) / 999.0f);
        buffer.clear();
        p->processBlock (buffer, midi);
    };

    randomise (17);
    juce::MemoryBlock saved;
    p->getStateInformation (saved);

    // The blob holds every parameter's current value, so an identical re-save after a restore
    // shows every parameter came back (the host's own parameter cache is the wrapper's business).
    randomise (18);
    juce::MemoryBlock randomised;
    p->getStateInformation (randomised);
    // Seed 18 must change the blob; otherwise the final equality would hold without any restore.
    ASSERT_NE (randomised, saved);

    restoreAndRun (saved);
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

    // Three threads as in a DAW: an audio thread, a host thread restoring, and this one pumping
    // the message loop (a format wrapper may wait on the message thread during a restore).
    std::atomic<bool> stop { false };
    std::atomic<bool> finite { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        TestSignal signal (19);
        while (! stop)
        {
            signal.fill (buffer);
            p->processBlock (buffer, midi);
            BlockCheck check;
            check.add (buffer);
            if (! check.finite)
                finite = false;
        }
    });
    std::atomic<bool> restored { false };
    std::thread restorer ([&] {
        for (int n = 0; n < 40; ++n)
            p->setStateInformation (saved.getData(), (int) saved.getSize());
        restored = true;
    });
    // Pumps the message loop for at most 3000 times 5 ms, stopping as soon as the restorer has
    // finished.
    for (int n = 0; n < 3000 && ! restored; ++n)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    // The restorer is joined before audio stops, so every restore overlaps processing.
    restorer.join();
    stop = true;
    audio.join();
    EXPECT_TRUE (restored.load());
    EXPECT_TRUE (finite.load());
}

TEST_P (Hosted, LifecycleRepreparesAndSurvivesManyInstances)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    TestSignal signal (29);

    auto p = load();
    ASSERT_NE (p, nullptr);
    // The instance is prepared at three rates in a row, processing one block each time.
    for (double rate : { 44100.0, 96000.0, 22050.0 }) // no releaseResources in between
    {
        p->prepareToPlay (rate, 256);
        signal.fill (buffer);
        p->processBlock (buffer, midi);
    }
    p.reset();

    // Fifty load, prepare, process and release cycles; each instance is destroyed as its iteration
    // ends.
    for (int n = 0; n < 50; ++n)
    {
        auto q = load (48000.0, 256);
        ASSERT_NE (q, nullptr);
        q->prepareToPlay (48000.0, 256);
        signal.fill (buffer);
        q->processBlock (buffer, midi);
        q->releaseResources();
    }
}

// Every Hosted test runs once against the VST3 binary and once against the LV2 one.
INSTANTIATE_TEST_SUITE_P (BuiltBinaries, Hosted, ::testing::Values (Format::vst3, Format::lv2), formatName);
