// Cost per stereo frame of the stereo echo with its vibratos and feedback filters.
#include "audiodev/DelaySyncedStereoDampened.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int kFrames = 4096;

void DelaySyncedStereoDampenedFrame (benchmark::State& state)
{
    AudioDev::Delay::DelaySyncedStereoDampened<5000> unit;
    unit.init (48000.0);
    unit.left.feedback = unit.right.feedback = 0.5;
    // Arg (0) and Arg (1) from the registration land here: any nonzero range turns ping-pong on,
    // so both modes are timed.
    unit.pingPong = state.range (0) != 0;
    unit.feedbackLowPass.setFrequency (5000.0);
    // n keeps counting across timing iterations, so the sine input keeps advancing instead of
    // repeating the same 4096 frames.
    int n = 0;
    for (auto _ : state)
        for (int i = 0; i < kFrames; ++i, ++n)
        {
            double l = std::sin (n * 0.01), r = -l;
            unit.process (l, r);
            benchmark::DoNotOptimize (l);
            benchmark::DoNotOptimize (r);
        }
    // Items count kFrames per iteration, so the reported rate is stereo frames.
    state.SetItemsProcessed (state.iterations() * kFrames);
}
BENCHMARK (DelaySyncedStereoDampenedFrame)->Arg (0)->Arg (1)->ArgName ("pingPong");
} // namespace
