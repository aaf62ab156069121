// The whole processor per stereo frame at 48 kHz in 512-sample blocks: the empty chain (every
// section off), and the chain with every section on. Reported as ns per frame; the real-time
// factor is 20833 ns (one frame at 48 kHz) divided by that.
#include <benchmark/benchmark.h>

#include "engine/PluginProcessor.h"

#include <random>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

void runChain (benchmark::State& state, bool everySectionOn)
{
    QuendrilAudioProcessor processor;
    auto& params = processor.getParameterManager();
    const float on = everySectionOn ? 1.0f : 0.0f;
    for (auto* id : { "distortion_power", "delay_power", "reverb_power", "filter_power", "master_limiter" })
        params.setValue (id, on);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> noise (2, blockSize), buffer (2, blockSize);
    std::mt19937 gen (1);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (c, i, dist (gen));

    juce::MidiBuffer midi;
    for (int i = 0; i < (int) rate * 2 / blockSize; ++i) // start-up fades and the order switch settle
    {
        buffer.makeCopyOf (noise, true);
        processor.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

static void ChainEveryPartOff (benchmark::State& state) { runChain (state, false); }
static void ChainEverySectionOn (benchmark::State& state) { runChain (state, true); }
BENCHMARK (ChainEveryPartOff)->Unit (benchmark::kMicrosecond);
BENCHMARK (ChainEverySectionOn)->Unit (benchmark::kMicrosecond);
