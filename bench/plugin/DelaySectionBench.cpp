// The delay section per stereo frame: echoes with feedback, detune and band limits, on and off
// (the echo unit keeps running while off, so its echoes are there when the section fades in).
#include "bench/plugin/SectionFrameBench.h"
#include "engine/DelaySection.h"

namespace
{
void runDelay (benchmark::State& state, bool on)
{
    SectionFrameBench<DelaySection> bench (7, [on] (DelaySection& delay) {
        delay.setBpm (120.0);
        delay.setTime (4.0f); // "1/8"
        delay.setFeedback (60.0f);
        delay.setDamp (5000.0f);
        delay.setDetune (100.0f);
        delay.setMixPercent (25.0f);
        delay.setFreqStart (8000.0f);
        delay.setFreqEnd (120.0f);
        delay.setPower (on);
    });
    bench.run (state);
}

void BM_DelaySectionOn (benchmark::State& state) { runDelay (state, true); }
void BM_DelaySectionOff (benchmark::State& state) { runDelay (state, false); }
} // namespace

BENCHMARK (BM_DelaySectionOn);
BENCHMARK (BM_DelaySectionOff);
