#pragma once

#include "engine/ChainBlock.h"
#include "engine/DelaySection.h"
#include "engine/Distortion.h"
#include "engine/FilterSection.h"
#include "engine/MasterSection.h"
#include "engine/ReverbSection.h"
#include "engine/SequencerTransport.h"
#include "engine/StepGate.h"
#include "framework/effect/MixableEffectBase.h"
#include "toolkit/QuendrilPeakMeter.h"

#include <array>

/** The whole signal chain: input gain and meters, then distortion, delay, reverb and filter with the
    step gate after them ("Post") or before them ("Pre"), then the master section, output gain,
    limiter and output meters. Processes stereo frames in double precision, in place: each stage
    runs over a whole run of frames before the next takes it, except while an order switch waits,
    when the sections' silence is checked frame by frame. */
class Effect : public quendril::MixableEffectBase,
               public quendril::QuendrilPeakMeter::DataSource
{
public:
    Effect();

    void initialize (const juce::dsp::ProcessSpec& spec) override;

    /** "pre_post_sequencer": 0 asks for the gate before the sections, 1 after them. The order changes
        only once the sections have faded out; a request for the order in force cancels a pending one. */
    void requestSequencerOrder (float value) noexcept;
    bool isSequencerPre() const noexcept { return sequencerPre; }
    bool isOrderSwitchPending() const noexcept { return orderSwitchPending; }

    /** "distortion_power": kept here too, so an order switch can give the distortion its power back. */
    void setDistortionPower (bool on);

    /** "distortion_type": the distortion's mode; the master dry path keeps the distortion's crossovers. */
    void setDistortionMode (int mode);

    float getNormalizedMeterValue (int meter, int channel) override;
    bool getChannelIsClipped (int meter, int channel) override;
    float getMaxValue (int meter, int channel) override;

    SequencerTransport transport;
    StepGate gate { transport };
    Distortion distortion;
    DelaySection delay;
    ReverbSection reverb;
    FilterSection filter;
    MasterSection master;

protected:
    void processBuffer (juce::AudioBuffer<float>& buffer) override;
    void processBufferDry (juce::AudioBuffer<float>& buffer) override;

private:
    void processRun (double* left, double* right, int n);
    void processStages (double* left, double* right, int n);
    void processSections (double* left, double* right, int n);
    void processFrame (double& left, double& right);
    void processSections (double& left, double& right, bool forcedOff);
    bool sectionsAreSilent() const noexcept;
    void completeOrderSwitch();

    bool distortionPower = true;
    bool sequencerPre = false;
    bool requestedPre = false;
    bool orderSwitchPending = false;

    std::array<double, kChainBlockFrames> runLeft {}, runRight {};
};
