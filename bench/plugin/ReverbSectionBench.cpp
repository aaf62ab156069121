// The reverb section per stereo frame: a long, narrowed, band-limited tail, on and off (the
// reverb keeps running while off, so its tail goes on decaying).
// It costs more than an even sixth of the chain's microsecond: every sample it reads 24 delay
// lines at memory written up to a second before (sixteen swept all-passes and eight lines), and
// it does so while off as well. The all-passes that sweep in step share one sine.
#include "bench/plugin/SectionFrameBench.h"
#include "engine/ReverbSection.h"

namespace
{
void runReverb (benchmark::State& state, bool on)
{
    SectionFrameBench<ReverbSection> bench (11, [on] (ReverbSection& reverb) {
        reverb.setTime (4.0f);
        reverb.setSize (80.0f);
        reverb.setDamp (5000.0f);
        reverb.setWidth (60.0f);
        reverb.setMixPercent (25.0f);
        reverb.setFreqStart (8000.0f);
        reverb.setFreqEnd (120.0f);
        reverb.setPower (on);
    });
    bench.run (state);
}

void BM_ReverbSectionOn (benchmark::State& state) { runReverb (state, true); }
void BM_ReverbSectionOff (benchmark::State& state) { runReverb (state, false); }
} // namespace

BENCHMARK (BM_ReverbSectionOn);
BENCHMARK (BM_ReverbSectionOff);
