#pragma once

// A chain section's run form, as the chain calls it: runs of kChainBlockFrames stereo frames of
// white noise, reported per frame.
#include <benchmark/benchmark.h>

#include "engine/ChainBlock.h"

#include <array>
#include <cstddef>
#include <random>

/** process (left, right, frames) over runs of kChainBlockFrames frames read round the noise, the
    right channel seven samples behind the left. */
template <std::size_t NoiseLength, typename Process>
void runStereoRuns (benchmark::State& state, const std::array<double, NoiseLength>& noise, Process&& process)
{
    static_assert ((NoiseLength & (NoiseLength - 1)) == 0, "the noise is read round by masking");
    constexpr int mask = (int) NoiseLength - 1;
    std::array<double, kChainBlockFrames> left {}, right {};
    int start = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kChainBlockFrames; ++i)
        {
            left[(size_t) i] = noise[(size_t) ((start + i) & mask)];
            right[(size_t) i] = noise[(size_t) ((start + i + 7) & mask)];
        }
        process (left.data(), right.data(), kChainBlockFrames);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        start += kChainBlockFrames;
    }
    state.SetItemsProcessed (state.iterations() * kChainBlockFrames);
    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * kChainBlockFrames,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Section>
void runSectionInRuns (benchmark::State& state, Section& section)
{
    std::array<double, 4096> noise {};
    std::mt19937 gen (9);
    std::uniform_real_distribution<double> dist (-0.5, 0.5);
    for (auto& s : noise)
        s = dist (gen);

    runStereoRuns (state, noise, [&section] (double* left, double* right, int n) { section.process (left, right, n); });
}
