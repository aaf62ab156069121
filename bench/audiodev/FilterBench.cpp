// Cost per stereo frame of the biquad filter units and the three-band splitter.
#include "audiodev/FilterCascadedRBJStereo.h"
#include "audiodev/FilterLWRStaticStereo.h"
#include "audiodev/VariableSplitter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// A block of program-like input, so the filters never decay into the flush path.
const std::vector<double>& input()
{
    // Built once, on the first call; every benchmark after that reads the same 512 samples.
    static const std::vector<double> block = [] {
        std::vector<double> b (kBlock);
        for (int n = 0; n < kBlock; ++n)
            b[(size_t) n] = 0.5 * std::sin (0.031 * n) + 0.25 * std::sin (0.77 * n);
        return b;
    }();
    return block;
}

// Calls perFrame once per sample of the block in each timing iteration, and counts kBlock items
// per iteration, so rates are per frame.
template <typename PerFrame>
void runFrames (benchmark::State& state, PerFrame perFrame)
{
    const auto& in = input();
    for (auto _ : state)
        for (double x : in)
            perFrame (x);
    state.SetItemsProcessed (state.iterations() * kBlock);
}

// The crossovers of the distortion and of the master dry path.
VariableSplitter<2> masterSplitter()
{
    VariableSplitter<2> splitter;
    // init sets the rate and clears memories first; setCrossover then redesigns the two crossovers
    // at that rate.
    splitter.init (kRate);
    splitter.setCrossover (0, 320.0);
    splitter.setCrossover (1, 5000.0);
    return splitter;
}

// Any unit with process (double& left, double& right).
template <typename Unit>
void runStereo (benchmark::State& state, Unit& unit)
{
    runFrames (state, [&] (double x) {
        double l = x, r = -x;
        unit.process (l, r);
        benchmark::DoNotOptimize (l + r);
    });
}
} // namespace

static void BM_BiquadStereo (benchmark::State& state)
{
    AudioDev::FilterIIR::FilterRBJStereo filter;
    filter.init (kRate);
    runStereo (state, filter);
}
BENCHMARK (BM_BiquadStereo);

// The gate moves its low-pass every sample; the setter designs only when the cut-off moved.
static void BM_BiquadStereoSetFrequencyEverySample (benchmark::State& state)
{
    AudioDev::FilterIIR::FilterRBJStereo filter;
    filter.init (kRate);
    // At 0, hz stays 1000 and only the setter's cost when nothing moved is timed.
    const bool moving = state.range (0) != 0;
    double hz = 1000.0;
    runFrames (state, [&] (double x) {
        if (moving)
            hz = hz > 5000.0 ? 1000.0 : hz * 1.0001;
        filter.setFrequency (hz);
        double l = x, r = -x;
        filter.process (l, r);
        benchmark::DoNotOptimize (l + r);
    });
}
BENCHMARK (BM_BiquadStereoSetFrequencyEverySample)->ArgName ("moving")->Arg (0)->Arg (1);

static void BM_CascadeStereo (benchmark::State& state)
{
    AudioDev::FilterIIR::FilterCascadedRBJStereo cascade;
    cascade.init (kRate);
    cascade.slope = 1;
    runStereo (state, cascade);
}
BENCHMARK (BM_CascadeStereo);

static void BM_LinkwitzRileyStereo (benchmark::State& state)
{
    AudioDev::FilterIIR::FilterLWRStaticStereo crossover;
    crossover.sampleRate = kRate;
    // Order 1 is the fourth-order setting, as the splitter's kOrder uses it.
    crossover.order = 1;
    crossover.update();
    runStereo (state, crossover);
}
BENCHMARK (BM_LinkwitzRileyStereo);

static void BM_SplitterStereo (benchmark::State& state)
{
    auto splitter = masterSplitter();
    runFrames (state, [&] (double x) {
        double left[3], right[3];
        // Both channels run together as two lanes, the right one fed the negated input.
        splitter.process (x, -x, left, right);
        benchmark::DoNotOptimize (left[0] + left[1] + left[2] + right[0] + right[1] + right[2]);
    });
}
BENCHMARK (BM_SplitterStereo);

static void BM_SplitterMono (benchmark::State& state)
{
    auto splitter = masterSplitter();
    runFrames (state, [&] (double x) {
        double bands[3];
        // Only the left channel's filters run; the right memories stay untouched, so this times
        // the half-cost path.
        splitter.processMono (x, bands);
        benchmark::DoNotOptimize (bands[0] + bands[1] + bands[2]);
    });
}
BENCHMARK (BM_SplitterMono);
