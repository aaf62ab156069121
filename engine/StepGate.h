#pragma once

#include "audiodev/FilterRBJ.h"
#include "audiodev/Smoothing.h"
#include "engine/SequencerTransport.h"
#include "engine/StepTiming.h"
#include "engine/StepTrim.h"

#include <array>
#include <atomic>
#include <cstdint>

/** The sixteen-step rhythmic gate. Per sample it places the loop phase among the steps (skew,
    wrap, reset, trim), then moves a gain and a low-pass cut-off towards the playing step's levels
    with envelopes whose rise and fall times follow the step length and the fade settings.

    It reads the host transport from `SequencerTransport` and writes back the loop length, the
    loop divisor and the phase of each sample it gates. Audio thread only, apart from
    `currentStep`. */
class StepGate
{
public:
    static constexpr int numSteps = StepTiming::kMaxSteps;

    /** One step's settings: whether it sounds, its volume level and its cut-off level (0 to 3). */
    struct StepState
    {
        bool power = true;
        int volume = 3;
        int filter = 0;
    };

    explicit StepGate (SequencerTransport& t);

    /** Takes a new sample rate: envelope coefficients, loop phase and filter are derived again. */
    void init (double rate);

    // Each setter takes its parameter's plain value; values that are not numbers are ignored.
    void setStepSize (float value) noexcept;
    void setLoopSize (float value) noexcept;
    void setLoopSync (float value) noexcept;
    void setWrap (float value) noexcept;
    void setFadeIn (float value) noexcept;
    void setFadeOut (float value) noexcept;
    void setSkew (float value) noexcept;
    void setTrim (float value) noexcept;
    void setReset (float value) noexcept;
    void setTrimMultiplier (float value) noexcept;

    /** One step's "power_n", "volume_n" or "filter_n" choice (kind 0, 1, 2; step 0 to 15). */
    void setStepParameter (int kind, int step, float value) noexcept;

    /** The transport holds a new block start phase: sample positions count from it again. */
    void beginBlock() noexcept { blockSample = 0; }

    /** Gates one stereo sample in place. */
    void process (double& left, double& right) noexcept;

    /** Gates a run of n stereo samples in place, one after the other. */
    void process (double* left, double* right, int n) noexcept;

    int getActiveStepCount() const noexcept { return activeStepCount; }
    bool isResetActive() const noexcept { return activeReset; }

    /** The step playing now, read by the editor; -1 before the first sample. */
    std::atomic<int> currentStep { -1 };

    AudioDev::Smoothing::SmootherAttackRelease gainEnvelope;
    AudioDev::Smoothing::SmootherAttackRelease cutoffEnvelope; // hertz
    AudioDev::FilterIIR::FilterRBJStereo stepFilter;

private:
    double phaseOfSample (std::int64_t sample) const noexcept;
    template <typename BeforeStepChange>
    bool placeSample (double phase, BeforeStepChange&& beforeStepChange) noexcept;
    void enterStep (StepTiming::StepCell cell) noexcept;
    bool settingsPending() const noexcept;
    void applyPendingSettings() noexcept;
    void applyLoopLength() noexcept;
    void updateFadeTimes (int cell) noexcept;
    static double gainTargetOf (const StepState& step, bool trimmed) noexcept;
    void shape (double& left, double& right, double gainTarget, double cutoffTarget) noexcept;
    bool cutoffHolds (double cutoffTarget) const noexcept;
    void shapeRun (double* left, double* right, const double* gainTargets, int n) noexcept;

    SequencerTransport& transport;

    std::array<StepState, numSteps> steps {};
    int activeStepCount = numSteps; // the loop's step count in force
    int stepWrap = numSteps;        // requested; takes over at the next step change
    bool activeReset = false;
    bool resetRequested = false;
    int stepSizeIndex = 5;          // 8 half note ... 4 thirty-second
    int trimMultiplier = 1;
    float trimAmount = 1.0f;
    double fadeInPercent = 0.0;
    double fadeOutPercent = 0.0;
    StepTiming::Skew skew;
    StepTrim trim;

    int playingStep = -1;        // mirror of currentStep for the audio thread
    int fadeCell = 0;            // the cell the fade times were computed for
    std::int64_t blockSample = 0; // samples gated since the block started
    double designedCutoff = 0.0;  // cut-off the filter was last designed for
};
