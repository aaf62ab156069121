#include "engine/StepGate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int kLevels = 4;
constexpr double kVolumeGains[kLevels] = { 0.125, 0.25, 0.5, 1.0 };         // "Low" .. "High", 6 dB apart
constexpr double kCutoffsHz[kLevels] = { 312.5, 1250.0, 5000.0, 20000.0 }; // two octaves apart
constexpr double kStepFilterQ = 0.5;
constexpr double kMinFadeMs = 1.0;                       // even a 0 % fade glides
constexpr double kPercentToFraction = (double) 0.01f;    // single-precision constant on purpose
constexpr double kNoCutoff = std::numeric_limits<double>::quiet_NaN();

int levelFrom (float value) noexcept
{
    return (int) std::clamp (value, 0.0f, (float) (kLevels - 1));
}

double fadeTime (double stepMs, double percent) noexcept
{
    const double ms = stepMs * percent * kPercentToFraction;
    // A loop time that is not finite (no increment yet) must not freeze the envelopes for good.
    return std::isfinite (ms) && ms >= kMinFadeMs ? ms : kMinFadeMs;
}
} // namespace

StepGate::StepGate (SequencerTransport& t) : transport (t), designedCutoff (kNoCutoff)
{
    stepFilter.q = kStepFilterQ;
    stepFilter.recompute();
}

void StepGate::init (double rate)
{
    gainEnvelope.init (rate);
    cutoffEnvelope.init (rate);
    transport.derivePhaseAtPreparation (rate);
    stepFilter.init (rate);
    designedCutoff = kNoCutoff; // the next sample designs for the new rate
}

void StepGate::setStepSize (float value) noexcept
{
    if (! (value >= 0.0f && value < 5.0f)) // "1/2" .. "1/32"
        return;
    stepSizeIndex = 8 - (int) value;
    applyLoopLength();
}

void StepGate::setLoopSize (float value) noexcept
{
    if (! (value > 0.0f && std::isfinite (value)))
        return;
    transport.freeLoopMs = (1.0f / value) * 1000.0f * (float) numSteps;
    applyLoopLength();
}

void StepGate::setLoopSync (float value) noexcept
{
    if (std::isnan (value))
        return;
    transport.loopSynced = value != 0.0f;
    applyLoopLength();
}

void StepGate::applyLoopLength() noexcept
{
    if (transport.loopSynced)
        transport.loopLengthBars = std::ldexp (1.0, stepSizeIndex - 5); // sixteen steps, in bars
    else
        transport.applyFreeLoopLength();
}

void StepGate::setWrap (float value) noexcept
{
    if (! std::isnan (value))
        stepWrap = (int) std::clamp (value, 1.0f, (float) numSteps);
}

void StepGate::setFadeIn (float value) noexcept
{
    if (! std::isfinite (value))
        return;
    fadeInPercent = value;
    updateFadeTimes (fadeCell);
}

void StepGate::setFadeOut (float value) noexcept
{
    if (! std::isfinite (value))
        return;
    fadeOutPercent = value;
    updateFadeTimes (fadeCell);
}

void StepGate::setSkew (float value) noexcept
{
    if (! std::isnan (value))
        skew.set (std::clamp (value / 100.0, -1.0, 1.0));
}

void StepGate::setTrim (float value) noexcept
{
    if (! std::isnan (value))
        trimAmount = value / 100.0f;
}

void StepGate::setReset (float value) noexcept
{
    resetRequested = value > 0.5f;
}

void StepGate::setTrimMultiplier (float value) noexcept
{
    if (! std::isnan (value))
        trimMultiplier = (int) std::clamp (value + 1.0f, 1.0f, (float) StepTrim::kMaxSubSteps);
}

void StepGate::setStepParameter (int kind, int step, float value) noexcept
{
    if (step < 0 || step >= numSteps || std::isnan (value))
        return;

    auto& s = steps[(size_t) step];
    switch (kind)
    {
        case 0: s.power = value != 0.0f; break;
        case 1: s.volume = levelFrom (value); break;
        case 2: s.filter = levelFrom (value); break;
        default: break;
    }
}

bool StepGate::settingsPending() const noexcept
{
    return stepWrap != activeStepCount || resetRequested != activeReset;
}

void StepGate::applyPendingSettings() noexcept
{
    activeStepCount = stepWrap;
    activeReset = resetRequested;
    // The loop phase spans the step count in force; a Reset loop always spans sixteen steps.
    transport.loopDivisor = activeReset ? 1.0 : (double) numSteps / stepWrap;
}

void StepGate::updateFadeTimes (int cell) noexcept
{
    const int cells = activeReset ? StepTiming::kResetCells : activeStepCount;
    const double loopMs = 1000.0 / (transport.stepPhaseIncrement * transport.seqSampleRate);
    double stepMs = loopMs / cells;

    if (! skew.isStraight())
    {
        // The time this cell really lasts under the skew.
        const double lo = (double) cell / cells;
        const double hi = (double) (cell + 1) / cells;
        stepMs = loopMs * (skew.unwarp (hi) - skew.unwarp (lo));
    }

    const double riseMs = fadeTime (stepMs, fadeInPercent);
    const double fallMs = fadeTime (stepMs, fadeOutPercent);
    gainEnvelope.setTimes (riseMs, fallMs);
    cutoffEnvelope.setTimes (riseMs, fallMs);
}

double StepGate::nextSamplePhase() noexcept
{
    // A synced loop with the transport stopped holds the block's start phase.
    const bool running = transport.transportPlaying || ! transport.loopSynced;
    const auto k = running ? (double) blockSample : 0.0;
    ++blockSample;

    double phase = transport.stepPhase + k * transport.stepPhaseIncrement;
    if (! std::isfinite (phase))
        return 0.0;
    if (phase >= 1.0)
        phase -= std::floor (phase); // exact, as subtracting 1 until below 1
    return phase;
}

void StepGate::enterStep (StepTiming::StepCell cell) noexcept
{
    fadeCell = cell.cell;
    updateFadeTimes (fadeCell);
    playingStep = cell.step;
    currentStep.store (cell.step, std::memory_order_relaxed);
}

void StepGate::process (double& left, double& right) noexcept
{
    const double phase = nextSamplePhase();
    transport.samplePhase = phase;
    const double warped = skew.warp (phase);

    auto cell = StepTiming::locate (warped, activeStepCount, activeReset);
    // A single step counts as a change on every sample, so new settings apply at once.
    const auto isChange = [this] (int step) { return step != playingStep || activeStepCount == 1; };

    if (isChange (cell.step))
    {
        if (settingsPending())
        {
            // A new wrap or reset takes over at the step change; this sample is placed again
            // under the new count.
            applyPendingSettings();
            cell = StepTiming::locate (warped, activeStepCount, activeReset);
            if (isChange (cell.step))
                enterStep (cell);
        }
        else
        {
            enterStep (cell);
        }
    }

    const bool trimmed = trim.closes (phase, StepTiming::warpedSpan (cell, activeStepCount, activeReset), skew,
                                      trimMultiplier, trimAmount);
    shape (left, right, steps[(size_t) cell.step], trimmed);
}

void StepGate::process (double* left, double* right, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        process (left[i], right[i]);
}

void StepGate::shape (double& left, double& right, const StepState& step, bool trimmed) noexcept
{
    const double gainTarget = step.power && ! trimmed ? kVolumeGains[step.volume] : 0.0;
    const double gain = gainEnvelope.process (gainTarget);
    const double cutoff = cutoffEnvelope.process (kCutoffsHz[step.filter]);

    if (cutoff != designedCutoff) // a settled cut-off keeps its design
    {
        stepFilter.setFrequency (cutoff);
        designedCutoff = cutoff;
    }

    stepFilter.process (left, right);
    left *= gain;
    right *= gain;
}
