// The reverb section per stereo frame: a long, narrowed, band-limited tail, on and off (the
// reverb keeps running while off, so its tail goes on decaying).
// It costs more than an even sixth of the chain's microsecond: every sample it reads 24 delay
// lines at memory written up to a second before (sixteen swept all-passes and eight lines), and
// it does so while off as well. The all-passes that sweep in step share one sine.
// The Run forms take 128 frames a call, as the chain gives them: each stage then goes through
// the run on its own.
#include "bench/plugin/SectionFrameBench.h"
#include "engine/ReverbSection.h"

namespace
{
constexpr int runFrames = 128;

SectionFrameBench<ReverbSection> settledReverb (bool on)
{
    return SectionFrameBench<ReverbSection> (11, [on] (ReverbSection& reverb) {
        reverb.setTime (4.0f);
        reverb.setSize (80.0f);
        reverb.setDamp (5000.0f);
        reverb.setWidth (60.0f);
        reverb.setMixPercent (25.0f);
        reverb.setFreqStart (8000.0f);
        reverb.setFreqEnd (120.0f);
        reverb.setPower (on);
    });
}

void runReverb (benchmark::State& state, bool on)
{
    auto bench = settledReverb (on);
    bench.run (state);
}

void runReverbInRuns (benchmark::State& state, bool on)
{
    auto bench = settledReverb (on);
    constexpr auto mask = (std::size_t) bench.noiseLength - 1;
    std::array<double, runFrames> left {}, right {};
    std::size_t start = 0;
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < runFrames; ++i)
        {
            left[i] = bench.noise[(start + i) & mask];
            right[i] = bench.noise[(start + i + 7) & mask];
        }
        bench.section.process (left.data(), right.data(), runFrames);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
        start += runFrames;
    }
    state.SetItemsProcessed (state.iterations() * runFrames);
}

void BM_ReverbSectionOn (benchmark::State& state) { runReverb (state, true); }
void BM_ReverbSectionOff (benchmark::State& state) { runReverb (state, false); }
void BM_ReverbSectionOnRun (benchmark::State& state) { runReverbInRuns (state, true); }
void BM_ReverbSectionOffRun (benchmark::State& state) { runReverbInRuns (state, false); }
} // namespace

BENCHMARK (BM_ReverbSectionOn);
BENCHMARK (BM_ReverbSectionOff);
BENCHMARK (BM_ReverbSectionOnRun);
BENCHMARK (BM_ReverbSectionOffRun);
