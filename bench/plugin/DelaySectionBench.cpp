// The delay section per stereo frame: echoes with feedback, detune and band limits, on and off
// (the echo unit keeps running while off, so its echoes are there when the section fades in),
// one frame at a time and in the chain's runs.
#include "bench/plugin/SectionFrameBench.h"
#include "bench/plugin/SectionRunBench.h"
#include "engine/DelaySection.h"

namespace
{
void setUpDelay (DelaySection& delay, bool on)
{
    delay.setBpm (120.0);
    delay.setTime (4.0f); // "1/8"
    delay.setFeedback (60.0f);
    delay.setDamp (5000.0f);
    delay.setDetune (100.0f);
    delay.setMixPercent (25.0f);
    delay.setFreqStart (8000.0f);
    delay.setFreqEnd (120.0f);
    delay.setPower (on);
}

void runDelay (benchmark::State& state, bool on)
{
    SectionFrameBench<DelaySection> bench (7, [on] (DelaySection& delay) { setUpDelay (delay, on); });
    bench.run (state);
}

void runDelayInRuns (benchmark::State& state, bool on)
{
    SectionFrameBench<DelaySection> bench (7, [on] (DelaySection& delay) { setUpDelay (delay, on); });
    runSectionInRuns (state, bench.section);
}

void BM_DelaySectionOn (benchmark::State& state) { runDelay (state, true); }
void BM_DelaySectionOff (benchmark::State& state) { runDelay (state, false); }
void BM_DelaySectionRunOn (benchmark::State& state) { runDelayInRuns (state, true); }
void BM_DelaySectionRunOff (benchmark::State& state) { runDelayInRuns (state, false); }
} // namespace

BENCHMARK (BM_DelaySectionOn);
BENCHMARK (BM_DelaySectionOff);
BENCHMARK (BM_DelaySectionRunOn);
BENCHMARK (BM_DelaySectionRunOff);
