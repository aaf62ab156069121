#pragma once

#include "engine/SequencerTransport.h"

#include <atomic>

/** The sixteen-step rhythmic gate. Until its DSP lands it passes the signal through. */
class StepGate
{
public:
    explicit StepGate (SequencerTransport& t) : transport (t) {}

    void init (double rate) { transport.derivePhaseAtPreparation (rate); }

    // Each setter takes its parameter's plain value.
    void setStepSize (float value) noexcept { stepSize = value; }
    void setLoopSize (float value) noexcept { loopSize = value; }
    void setLoopSync (float value) noexcept { loopSync = value; }
    void setWrap (float value) noexcept { wrap = value; }
    void setFadeIn (float value) noexcept { fadeIn = value; }
    void setFadeOut (float value) noexcept { fadeOut = value; }
    void setSkew (float value) noexcept { skew = value; }
    void setTrim (float value) noexcept { trim = value; }
    void setReset (float value) noexcept { reset = value; }
    void setTrimMultiplier (float value) noexcept { trimMultiplier = value; }

    /** One step's "power_n", "volume_n" or "filter_n" choice. */
    void setStepParameter (int kind, int step, float value) noexcept { (void) kind; (void) step; (void) value; }

    /** Gates one stereo sample in place. */
    void process (double&, double&) noexcept {}

    /** The step playing now, read by the editor; -1 for none. */
    std::atomic<int> currentStep { -1 };

private:
    SequencerTransport& transport;
    float stepSize = 0.0f;
    float loopSize = 0.0f;
    float loopSync = 0.0f;
    float wrap = 0.0f;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    float skew = 0.0f;
    float trim = 0.0f;
    float reset = 0.0f;
    float trimMultiplier = 0.0f;
};
