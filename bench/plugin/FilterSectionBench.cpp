// The filter section per stereo frame: on at 24 dB/octave with resonance, and off (both
// cascades keep running so they are current when the section fades in), one frame at a time and
// in the chain's runs.
#include <benchmark/benchmark.h>

#include "bench/plugin/SectionRunBench.h"
#include "engine/FilterSection.h"

#include <array>
#include <random>

namespace
{
constexpr double rate = 48000.0;
constexpr int noiseLength = 4096;

struct BenchFilter
{
    explicit BenchFilter (bool on)
    {
        filter.init (rate);
        filter.setLoCutFreq (120.0f);
        filter.setHiCutFreq (6000.0f);
        filter.setLoCutRes (30.0f);
        filter.setHiCutRes (60.0f);
        filter.setLoCutSlope (1.0f);
        filter.setHiCutSlope (1.0f);
        filter.setPower (on);

        std::mt19937 gen (5);
        std::uniform_real_distribution<double> dist (-0.5, 0.5);
        for (auto& s : noise)
            s = dist (gen);
        for (int i = 0; i < 5 * (int) rate; ++i) // on/off fade and slope fades settled
            frame (i);
    }

    void frame (int i)
    {
        const auto k = (size_t) (i & (noiseLength - 1));
        double l = noise[k], r = noise[(k + 7) & (noiseLength - 1)];
        filter.process (l, r, false);
        benchmark::DoNotOptimize (l);
        benchmark::DoNotOptimize (r);
    }

    FilterSection filter;
    std::array<double, noiseLength> noise {};
};

void runFrames (benchmark::State& state, BenchFilter& bench)
{
    int i = 0;
    for (auto _ : state)
        bench.frame (i++);
    state.SetItemsProcessed (state.iterations());
}

void BM_FilterSectionOn (benchmark::State& state)
{
    BenchFilter bench (true);
    runFrames (state, bench);
}

void BM_FilterSectionOff (benchmark::State& state)
{
    BenchFilter bench (false);
    runFrames (state, bench);
}

void BM_FilterSectionRunOn (benchmark::State& state)
{
    BenchFilter bench (true);
    runSectionInRuns (state, bench.filter);
}

void BM_FilterSectionRunOff (benchmark::State& state)
{
    BenchFilter bench (false);
    runSectionInRuns (state, bench.filter);
}
} // namespace

BENCHMARK (BM_FilterSectionOn);
BENCHMARK (BM_FilterSectionOff);
BENCHMARK (BM_FilterSectionRunOn);
BENCHMARK (BM_FilterSectionRunOff);
