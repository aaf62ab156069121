#pragma once

/** Input gain and meters before the chain; master mix and width, output gain, limiter and output
    meters after it. Until its DSP lands it passes the signal through. */
class MasterSection
{
public:
    void init (double) {}

    // Each setter takes its parameter's plain value.
    void setInputGainDb (float value) noexcept { inputGainDb = value; }
    void setOutputGainDb (float value) noexcept { outputGainDb = value; }
    void setWidth (float value) noexcept { width = value; }
    void setMixPercent (float value) noexcept { mixPercent = value; }
    void setMixLock (float value) noexcept { mixLock = value; }
    void setWetSolo (float value) noexcept { wetSolo = value; }
    void setLimiter (float value) noexcept { limiter = value; }

    /** Input gain and input meters; the result is also the master's dry signal. */
    void processInput (double&, double&) noexcept {}

    /** Master mix with the dry signal, width, output gain, limiter and output meters. */
    void processOutput (double&, double&) noexcept {}

    float getNormalizedMeterValue (int, int) const noexcept { return 0.0f; }
    bool getChannelIsClipped (int, int) const noexcept { return false; }
    float getMaxValue (int, int) const noexcept { return 0.0f; }

private:
    float inputGainDb = 0.0f;
    float outputGainDb = 0.0f;
    float width = 0.0f;
    float mixPercent = 0.0f;
    float mixLock = 0.0f;
    float wetSolo = 0.0f;
    float limiter = 0.0f;
};
