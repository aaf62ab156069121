#pragma once

#include "framework/MixableEffectBase.h"

/** The distortion section, processed sample by sample inside the chain. Until its DSP lands its
    wet path passes the signal through. */
class Distortion : public quendril::MixableEffectBase
{
public:
    void initialize (const juce::dsp::ProcessSpec&) override {}

    void setDrive (float value) noexcept { drive = value; }
    void setGain (float value) noexcept { gain = value; }
    void setMode (int value) noexcept { mode = value; }

    /** Clears the section's filter memories after an order switch. */
    void clearMemories() noexcept {}

protected:
    float drive = 10.0f;
    float gain = 0.0f;
    int mode = 1;

    void processBuffer (juce::AudioBuffer<float>&) override {}
};
