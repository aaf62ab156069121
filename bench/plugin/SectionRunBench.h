#pragma once

// A chain section's run form, as the chain calls it: runs of kChainBlockFrames stereo frames of
// white noise, reported per frame.
#include <benchmark/benchmark.h>

#include "engine/ChainBlock.h"

#include <array>
#include <random>

template <typename Section>
void runSectionInRuns (benchmark::State& state, Section& section)
{
    constexpr int noiseLength = 4096;
    std::array<double, noiseLength> noise {};
    std::mt19937 gen (9);
    std::uniform_real_distribution<double> dist (-0.5, 0.5);
    for (auto& s : noise)
        s = dist (gen);

    std::array<double, kChainBlockFrames> left {}, right {};
    int start = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kChainBlockFrames; ++i)
        {
            left[(size_t) i] = noise[(size_t) ((start + i) & (noiseLength - 1))];
            right[(size_t) i] = noise[(size_t) ((start + i + 7) & (noiseLength - 1))];
        }
        section.process (left.data(), right.data(), kChainBlockFrames);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        start += kChainBlockFrames;
    }
    state.SetItemsProcessed (state.iterations() * kChainBlockFrames);
    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * kChainBlockFrames,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
