// The step gate alone, per stereo frame, at 48 kHz: 1/16 steps at 120 BPM in 512-sample blocks,
// gated sample by sample and, as the chain gates them, in runs of kChainBlockFrames.
#include <benchmark/benchmark.h>

#include "engine/ChainBlock.h"
#include "engine/StepGate.h"

#include <array>
#include <cmath>
#include <functional>

namespace
{
// One timed iteration gates this many samples, and items are counted per sample.
constexpr int kBlock = 512;

void runGate (benchmark::State& state, const std::function<void (StepGate&)>& configure, bool inRuns = false)
{
    SequencerTransport transport;
    StepGate gate (transport);
    // These settings apply before the configuration runs, so a configure function can override
    // them, as glidingFilter does with the fades.
    gate.setStepSize (3);
    gate.setFadeIn (10);
    gate.setFadeOut (50);
    configure (gate);
    gate.init (48000.0);

    std::array<double, kBlock> input {};
    // A sine stepping 0.05 radians per sample; the right channel gets its negation.
    for (int i = 0; i < kBlock; ++i)
        input[(size_t) i] = std::sin (0.05 * i);

    for (auto _ : state)
    {
        // What the block processing does in free mode: continue from the last sample.
        transport.stepPhase = transport.samplePhase + transport.stepPhaseIncrement;
        // Wraps into [0, 1): a samplePhase of 0.98 plus an increment of 0.05 gives 1.03, then
        // 0.03.
        if (transport.stepPhase >= 1.0)
            transport.stepPhase -= 1.0;
        gate.beginBlock();

        if (inRuns)
        {
            std::array<double, kBlock> left = input, right;
            for (int i = 0; i < kBlock; ++i)
                right[(size_t) i] = -input[(size_t) i];
            // Each run is gated in place, one stretch of kChainBlockFrames frames after another.
            for (int start = 0; start < kBlock; start += kChainBlockFrames)
                gate.process (left.data() + start, right.data() + start, kChainBlockFrames);
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
            // Skips the per-sample loop below.
            continue;
        }
        for (int i = 0; i < kBlock; ++i)
        {
            double left = input[(size_t) i];
            double right = -left;
            gate.process (left, right);
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    }
    state.SetItemsProcessed (state.iterations() * kBlock);
}

// Sets parameter `kind` on every step, using `even` for even steps and `odd` for odd ones.
void alternate (StepGate& gate, int kind, float even, float odd)
{
    for (int step = 0; step < StepGate::numSteps; ++step)
        gate.setStepParameter (kind, step, step % 2 == 0 ? even : odd);
}

void plain (StepGate& gate) { alternate (gate, 2, 3, 3); }

void skewedTrimmed (StepGate& gate)
{
    alternate (gate, 2, 3, 3);
    gate.setSkew (60);
    gate.setTrim (50);
    gate.setTrimMultiplier (3); // "4x"
}

// Fade Out 100 %: the cut-off never settles, so the low-pass is designed every sample.
void glidingFilter (StepGate& gate)
{
    // Kind 2 alternates 0 and 3 while kind 0 alternates 1 and 0, so neighbouring steps differ.
    alternate (gate, 2, 0, 3);
    alternate (gate, 0, 1, 0);
    gate.setFadeIn (100);
    gate.setFadeOut (100);
}
} // namespace

// Each configuration is timed once sample by sample and once in runs.
static void StepGatePlain (benchmark::State& state) { runGate (state, plain); }
static void StepGatePlainInRuns (benchmark::State& state) { runGate (state, plain, true); }
static void StepGateSkewedTrimmed (benchmark::State& state) { runGate (state, skewedTrimmed); }
static void StepGateSkewedTrimmedInRuns (benchmark::State& state) { runGate (state, skewedTrimmed, true); }
static void StepGateGlidingFilter (benchmark::State& state) { runGate (state, glidingFilter); }
static void StepGateGlidingFilterInRuns (benchmark::State& state) { runGate (state, glidingFilter, true); }
BENCHMARK (StepGatePlain);
BENCHMARK (StepGatePlainInRuns);
BENCHMARK (StepGateSkewedTrimmed);
BENCHMARK (StepGateSkewedTrimmedInRuns);
BENCHMARK (StepGateGlidingFilter);
BENCHMARK (StepGateGlidingFilterInRuns);
