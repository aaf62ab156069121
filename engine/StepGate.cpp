#include "engine/StepGate.h"

#include "engine/ChainBlock.h"
#include "engine/StereoBiquadRun.h"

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

double StepGate::phaseOfSample (std::int64_t sample) const noexcept
{
    // A synced loop with the transport stopped holds the block's start phase.
    const bool running = transport.transportPlaying || ! transport.loopSynced;
    const auto k = running ? (double) sample : 0.0;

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

// Places the sample at `phase` among the steps; the step it plays is playingStep afterwards. Returns
// whether the trim closes the gate on it. beforeStepChange runs just before a new step's fade
// times take over, so a caller holding earlier samples can shape them under the old ones.
template <typename BeforeStepChange>
bool StepGate::placeSample (double phase, BeforeStepChange&& beforeStepChange) noexcept
{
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
        }
        if (isChange (cell.step))
        {
            beforeStepChange();
            enterStep (cell);
        }
    }

    if (! (trimAmount < 1.0f)) // no trim: the cell's edges are not needed
        return false;
    return trim.closes (phase, StepTiming::warpedSpan (cell, activeStepCount, activeReset), skew, trimMultiplier,
                        trimAmount);
}

void StepGate::process (double& left, double& right) noexcept
{
    const double phase = phaseOfSample (blockSample++);
    transport.samplePhase = phase;
    const bool trimmed = placeSample (phase, [] {});
    const auto& step = steps[(size_t) playingStep];
    shape (left, right, gainTargetOf (step, trimmed), kCutoffsHz[step.filter]);
}

void StepGate::process (double* left, double* right, int n) noexcept
{
    // Each sample is placed first; the samples of one step are then shaped together, under the
    // fade times that step set.
    std::array<double, kChainBlockFrames> gainTargets;
    for (int start = 0; start < n; start += kChainBlockFrames)
    {
        const int count = std::min (kChainBlockFrames, n - start);
        double* l = left + start;
        double* r = right + start;
        int shaped = 0;
        const auto shapeUpTo = [&] (int end) {
            shapeRun (l + shaped, r + shaped, gainTargets.data() + shaped, end - shaped);
            shaped = end;
        };
        // The phases depend on the sample position alone, so they are taken first, apart from
        // the steps' bookkeeping.
        std::array<double, kChainBlockFrames> phases;
        for (int i = 0; i < count; ++i)
            phases[(size_t) i] = phaseOfSample (blockSample + i);
        blockSample += count;
        if (count > 0)
            transport.samplePhase = phases[(size_t) count - 1];

        for (int i = 0; i < count; ++i)
        {
            const bool trimmed = placeSample (phases[(size_t) i], [&] { shapeUpTo (i); });
            gainTargets[(size_t) i] = gainTargetOf (steps[(size_t) playingStep], trimmed);
        }
        shapeUpTo (count);
    }
}

double StepGate::gainTargetOf (const StepState& step, bool trimmed) noexcept
{
    return step.power && ! trimmed ? kVolumeGains[step.volume] : 0.0;
}

void StepGate::shape (double& left, double& right, double gainTarget, double cutoffTarget) noexcept
{
    const double gain = gainEnvelope.process (gainTarget);
    const double cutoff = cutoffEnvelope.process (cutoffTarget);

    if (cutoff != designedCutoff) // a settled cut-off keeps its design
    {
        stepFilter.setFrequency (cutoff);
        designedCutoff = cutoff;
    }

    stepFilter.process (left, right);
    left *= gain;
    right *= gain;
}

bool StepGate::cutoffHolds (double cutoffTarget) const noexcept
{
    // The envelope is a function of its value and its target alone: a step that leaves the value
    // where it is leaves it there for good. That is where it has reached the target, and also
    // where it rests a rounding step short of it.
    auto next = cutoffEnvelope;
    return designedCutoff == cutoffEnvelope.value && next.process (cutoffTarget) == cutoffEnvelope.value;
}

// n samples of the playing step. Once its cut-off holds still and the filter is designed for it,
// the filter runs over the rest in one go, then the gain follows.
void StepGate::shapeRun (double* left, double* right, const double* gainTargets, int n) noexcept
{
    if (n <= 0)
        return;
    const double cutoffTarget = kCutoffsHz[steps[(size_t) playingStep].filter];
    int i = 0;
    if (! cutoffHolds (cutoffTarget))
        while (i < n)
        {
            const double before = cutoffEnvelope.value;
            shape (left[i], right[i], gainTargets[i], cutoffTarget);
            ++i;
            if (cutoffEnvelope.value == before) // designed for it now, and it holds from here on
                break;
        }
    if (i == n)
        return;

    runStereoBiquad (stepFilter, left + i, right + i, n - i);

    auto envelope = gainEnvelope;
    while (i < n)
    {
        const double target = gainTargets[i];
        const double before = envelope.value;
        const double gain = envelope.process (target);
        left[i] *= gain;
        right[i] *= gain;
        ++i;
        if (envelope.value != before)
            continue;

        // The gain holds still on this target (reached, or a rounding step short of it), so the
        // samples that follow with the same target take the same gain.
        int end = i;
        while (end < n && gainTargets[end] == target)
            ++end;
        for (; i < end; ++i)
        {
            left[i] *= gain;
            right[i] *= gain;
        }
    }
    gainEnvelope = envelope;
}
