// The master section per stereo frame (input stage and output stage together), in the states
// the chain meets: the plug-in's defaults (fully wet, limiter off), dry and wet mixed with the
// width narrowed and the limiter on, and a loud signal that keeps the limiter reducing. The
// defaults also in the runs the chain feeds.
#include <benchmark/benchmark.h>

#include "bench/plugin/SectionRunBench.h"
#include "engine/MasterSection.h"

#include <array>
#include <random>

namespace
{
constexpr double rate = 48000.0;
constexpr int noiseLength = 4096;

struct BenchMaster
{
    BenchMaster (float mixPercent, float widthPercent, bool limiterOn, float peak)
    {
        master.init (rate);
        master.setMixPercent (mixPercent);
        master.setWidth (widthPercent);
        master.setLimiter (limiterOn ? 1.0f : 0.0f);

        std::mt19937 gen (11);
        std::uniform_real_distribution<double> dist (-peak, peak);
        for (auto& s : noise)
            s = dist (gen);
        for (int i = 0; i < 5 * (int) rate; ++i) // smoothers settled
            frame (i);
    }

    void frame (int i)
    {
        const auto k = (size_t) (i & (noiseLength - 1));
        double l = noise[k], r = noise[(k + 7) & (noiseLength - 1)];
        master.processInput (l, r);
        master.processOutput (l, r);
        benchmark::DoNotOptimize (l);
        benchmark::DoNotOptimize (r);
    }

    MasterSection master;
    std::array<double, noiseLength> noise {};
};

// The same frames in runs of kChainBlockFrames, as the chain feeds them; reported per frame.
void runInRuns (benchmark::State& state, BenchMaster& bench)
{
    runStereoRuns (state, bench.noise, [&bench] (double* left, double* right, int n) {
        bench.master.processInput (left, right, n);
        bench.master.processOutput (left, right, n);
    });
}

void runFrames (benchmark::State& state, BenchMaster& bench)
{
    int i = 0;
    for (auto _ : state)
        bench.frame (i++);
    state.SetItemsProcessed (state.iterations());
}

void BM_MasterDefaults (benchmark::State& state)
{
    BenchMaster bench (100.0f, 100.0f, false, 0.5f);
    runFrames (state, bench);
}

void BM_MasterDefaultsInRuns (benchmark::State& state)
{
    BenchMaster bench (100.0f, 100.0f, false, 0.5f);
    runInRuns (state, bench);
}

void BM_MasterMixedLimiterOn (benchmark::State& state)
{
    BenchMaster bench (50.0f, 50.0f, true, 0.5f);
    runFrames (state, bench);
}

void BM_MasterMixedLimiterReducing (benchmark::State& state)
{
    BenchMaster bench (50.0f, 50.0f, true, 2.0f);
    runFrames (state, bench);
}
} // namespace

BENCHMARK (BM_MasterDefaults);
BENCHMARK (BM_MasterDefaultsInRuns);
BENCHMARK (BM_MasterMixedLimiterOn);
BENCHMARK (BM_MasterMixedLimiterReducing);
