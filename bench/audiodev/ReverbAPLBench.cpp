// Cost per stereo frame at 48 kHz of the reverb, steady and while the room size glides.
#include "audiodev/ReverbAPL.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int kFrames = 4096;

void ReverbAPLFrame (benchmark::State& state)
{
    const bool gliding = state.range (0) != 0;
    AudioDev::ReverbAlgo2::ReverbAPL reverb;
    reverb.setDampLo (40.0);
    reverb.setDetuneSpeed (0.5);
    reverb.setDetuneDepth (5.0);
    reverb.setDampHi (5000.0);
    reverb.setLength (2.5);
    reverb.setRoomSize (50.0);
    reverb.init (48000.0);

    int n = 0;
    bool large = false;
    for (auto _ : state)
    {
        // A new target every block keeps the 100 ms glide, and the length updates, running.
        if (gliding)
            reverb.setRoomSize ((large = ! large) ? 90.0 : 20.0);
        for (int i = 0; i < kFrames; ++i, ++n)
        {
            double l = std::sin (n * 0.01), r = -l;
            reverb.process (l, r);
            benchmark::DoNotOptimize (l);
            benchmark::DoNotOptimize (r);
        }
    }
    state.SetItemsProcessed (state.iterations() * kFrames);
}
BENCHMARK (ReverbAPLFrame)->Arg (0)->Arg (1)->ArgName ("sizeGliding");
} // namespace
