// Cost per stereo frame of the smoothers and the meters.
#include "audiodev/Metering.h"
#include "audiodev/Smoothing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int kFrames = 4096;

// A signal that crosses the floors and clips now and then, so every branch runs.
std::vector<double> testSignal()
{
    std::vector<double> x (kFrames);
    for (int n = 0; n < kFrames; ++n)
        x[(std::size_t) n] = 1.2 * std::sin (n * 0.013) * std::sin (n * 0.0007);
    return x;
}

void SmootherGenericStereo (benchmark::State& state)
{
    AudioDev::Smoothing::SmootherGeneric<double> left (20.0), right (20.0);
    left.init (48000.0);
    right.init (48000.0);
    const auto targets = testSignal();
    for (auto _ : state)
        for (double t : targets)
        {
            benchmark::DoNotOptimize (left.process (t));
            benchmark::DoNotOptimize (right.process (-t));
        }
    state.SetItemsProcessed (state.iterations() * kFrames);
}
BENCHMARK (SmootherGenericStereo);

// One meter's level, clip flag and maximum for both channels.
void MetersStereo (benchmark::State& state)
{
    AudioDev::Metering::LevelFollower level[2];
    AudioDev::Metering::ClipDetector<2> clip[2];
    AudioDev::Metering::MaxValueDetector<2, -96> maximum[2];
    for (int c = 0; c < 2; ++c)
    {
        level[c].init (48000.0);
        clip[c].init (48000.0);
        maximum[c].init (48000.0);
    }
    const auto signal = testSignal();
    for (auto _ : state)
        for (double x : signal)
            for (int c = 0; c < 2; ++c)
            {
                const double sample = c == 0 ? x : -0.5 * x;
                benchmark::DoNotOptimize (level[c].process (sample));
                clip[c].process (sample);
                maximum[c].process (sample);
            }
    benchmark::DoNotOptimize (maximum[0].readMaxDb());
    state.SetItemsProcessed (state.iterations() * kFrames);
}
BENCHMARK (MetersStereo);
} // namespace
