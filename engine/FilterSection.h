#pragma once

/** The filter section of the chain. Until its DSP lands it passes the signal through. */
class FilterSection
{
public:
    void init (double) {}
    void setPower (bool on) noexcept { powered = on; }
    bool getPower() const noexcept { return powered; }

    // Each setter takes its parameter's plain value.
    void setLoCutFreq (float value) noexcept { loCutFreq = value; }
    void setLoCutRes (float value) noexcept { loCutRes = value; }
    void setLoCutSlope (float value) noexcept { loCutSlope = value; }
    void setHiCutFreq (float value) noexcept { hiCutFreq = value; }
    void setHiCutRes (float value) noexcept { hiCutRes = value; }
    void setHiCutSlope (float value) noexcept { hiCutSlope = value; }

    /** Processes one stereo sample in place; forcedOff holds the section off for this sample
        (the order switch) without touching the stored setting. */
    void process (double&, double&, bool /*forcedOff*/) noexcept {}

    /** True once the section's output level has faded below the order-switch threshold. */
    bool isSilent() const noexcept { return true; }

    /** Clears every memory of the section (delay lines, filter states). */
    void clear() noexcept {}

private:
    bool powered = true;
    float loCutFreq = 0.0f;
    float loCutRes = 0.0f;
    float loCutSlope = 0.0f;
    float hiCutFreq = 0.0f;
    float hiCutRes = 0.0f;
    float hiCutSlope = 0.0f;
};
