#pragma once

// The processor with only the step gate shaping the signal, and a watch on its playing step.
#include "tests/engine/ProcessorFixture.h"

#include <vector>

constexpr int kSteps = 16;

inline float constantInput (int, int) { return 0.5f; }

/** Sets one of "power_", "volume_" or "filter_" on every step to `valueOfStep(step)`. */
template <typename ValueOfStep>
void setOnEveryStep (ProcessorFixture& f, const char* prefix, ValueOfStep valueOfStep)
{
    for (int step = 0; step < kSteps; ++step)
        f.set (juce::String (prefix) + juce::String (step + 1), (float) valueOfStep (step));
}

/** Moves the host back to the song's start: the next sample is the first of a synced loop. */
inline void restartSong (ProcessorFixture& f)
{
    f.playHead.info.setPpqPosition (0.0);
}

struct StepChange
{
    int sample; // first sample the gate showed `step` on, counted from the watch's start
    int step;
};

/** Renders `numSamples` samples one at a time and lists every change of the playing step. */
inline std::vector<StepChange> watchSteps (ProcessorFixture& f, int numSamples)
{
    std::vector<StepChange> changes;
    int shown = f.effect().gate.currentStep.load();
    for (int i = 0; i < numSamples; ++i)
    {
        f.render (1, constantInput, 1);
        const int step = f.effect().gate.currentStep.load();
        if (step != shown)
            changes.push_back ({ i, step });
        shown = step;
    }
    return changes;
}

/** The sample at which `step` first played, or -1. */
inline int startOf (const std::vector<StepChange>& changes, int step)
{
    for (const auto& c : changes)
        if (c.step == step)
            return c.sample;
    return -1;
}
