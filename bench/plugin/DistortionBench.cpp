// The distortion section per stereo frame, in the states the chain meets: both paths mixed (the
// plug-in's defaults, mix-locked), fully wet, switched off (dry path only), and a mode change
// while the tilts still glide, each one frame per call; and the defaults and the switched-off
// section in 512-frame blocks.
// The level compensation needs a tanh, a logarithm and a power of ten per channel and sample (our
// own, audiodev/FastMath.h; over a block two samples at a time), and the wet and dry paths each
// split into three bands through six crossovers (both channels as two lanes). A frame per call
// waits on that long chain of steps; a block runs each stage over many frames, which overlap.
#include <benchmark/benchmark.h>

#include "engine/Distortion.h"

#include <array>
#include <random>

namespace
{
constexpr double rate = 48000.0;
constexpr int noiseLength = 4096;

struct BenchSection
{
    BenchSection (double mix, bool locked, bool powered)
    {
        d.setMode (Distortion::Natural);
        d.setDrive (10.0);
        d.mixLocked = locked;
        d.prepareWetLevels (2, rate, 1);
        d.sampleRate = rate;
        d.initialize ({ rate, 512, 2 });
        d.setMix (mix);
        d.setIsPowered (powered);
        d.prepareWetLevels (2, rate, 1); // level snapped to the mix

        std::mt19937 gen (7);
        std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
        for (auto& s : noise)
            s = dist (gen);
        for (int i = 0; i < 2 * (int) rate; ++i) // ramps and smoothers settled
            frame (i);
    }

    void frame (int i)
    {
        const auto k = (size_t) (i & (noiseLength - 1));
        float left = noise[k], right = noise[(k + 1) & (noiseLength - 1)];
        d.processStereo (left, right); // as the chain calls it
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
    }

    Distortion d;
    std::array<float, noiseLength> noise {};
};

void runFrames (benchmark::State& state, BenchSection& section)
{
    int i = 0;
    for (auto _ : state)
        section.frame (i++);
    state.SetItemsProcessed (state.iterations());
}

void BM_DistortionMixedLocked (benchmark::State& state)
{
    BenchSection section (50.0, true, true);
    runFrames (state, section);
}

void BM_DistortionFullyWet (benchmark::State& state)
{
    BenchSection section (100.0, false, true);
    runFrames (state, section);
}

void BM_DistortionOff (benchmark::State& state)
{
    BenchSection section (50.0, true, false);
    runFrames (state, section);
}

// 512-frame blocks, each path stage by stage.
void runBlocks (benchmark::State& state, BenchSection& section)
{
    constexpr int blockLength = 512;
    std::array<double, blockLength> left {}, right {};
    int i = 0;
    for (auto _ : state)
    {
        for (int k = 0; k < blockLength; ++k, ++i)
        {
            left[(size_t) k] = section.noise[(size_t) (i & (noiseLength - 1))];
            right[(size_t) k] = section.noise[(size_t) ((i + 1) & (noiseLength - 1))];
        }
        section.d.processStereo (left.data(), right.data(), blockLength);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    state.SetItemsProcessed (state.iterations() * blockLength);
    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockLength,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DistortionMixedLockedBlocks (benchmark::State& state)
{
    BenchSection section (50.0, true, true); // BM_DistortionMixedLocked in blocks
    runBlocks (state, section);
}

void BM_DistortionOffBlocks (benchmark::State& state)
{
    BenchSection section (50.0, true, false); // BM_DistortionOff in blocks, as the chain runs it
    runBlocks (state, section);
}

void BM_DistortionModeGlide (benchmark::State& state)
{
    // Every 4096 frames a new mode: the shelves are redesigned while the tilts move.
    BenchSection section (50.0, true, true);
    int i = 0, mode = 0;
    for (auto _ : state)
    {
        if ((i & (noiseLength - 1)) == 0)
            section.d.setMode (mode++ % 3);
        section.frame (i++);
    }
    state.SetItemsProcessed (state.iterations());
}
} // namespace

BENCHMARK (BM_DistortionMixedLocked);
BENCHMARK (BM_DistortionFullyWet);
BENCHMARK (BM_DistortionOff);
BENCHMARK (BM_DistortionModeGlide);
BENCHMARK (BM_DistortionMixedLockedBlocks);
BENCHMARK (BM_DistortionOffBlocks);
