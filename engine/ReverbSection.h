#pragma once

/** The reverb section of the chain. Until its DSP lands it passes the signal through. */
class ReverbSection
{
public:
    void init (double) {}
    void setPower (bool on) noexcept { powered = on; }
    bool getPower() const noexcept { return powered; }

    // Each setter takes its parameter's plain value.
    void setTime (float value) noexcept { time = value; }
    void setSize (float value) noexcept { size = value; }
    void setDamp (float value) noexcept { damp = value; }
    void setWidth (float value) noexcept { width = value; }
    void setMixPercent (float value) noexcept { mixPercent = value; }
    void setMixLock (float value) noexcept { mixLock = value; }
    void setFreqStart (float value) noexcept { freqStart = value; }
    void setFreqEnd (float value) noexcept { freqEnd = value; }

    /** Processes one stereo sample in place; forcedOff holds the section off for this sample
        (the order switch) without touching the stored setting. */
    void process (double&, double&, bool /*forcedOff*/) noexcept {}

    /** True once the section's output level has faded below the order-switch threshold. */
    bool isSilent() const noexcept { return true; }

    /** Clears every memory of the section (delay lines, filter states). */
    void clear() noexcept {}

private:
    bool powered = true;
    float time = 0.0f;
    float size = 0.0f;
    float damp = 0.0f;
    float width = 0.0f;
    float mixPercent = 0.0f;
    float mixLock = 0.0f;
    float freqStart = 0.0f;
    float freqEnd = 0.0f;
};
