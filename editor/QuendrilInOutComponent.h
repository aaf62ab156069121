#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "toolkit/QuendrilPeakMeter.h"
#include "toolkit/QuendrilVerticalSlider.h"

class QuendrilAudioProcessor;

/** A tall strip with the stereo level meter of the input (meter 0) or the output (any other
    index) and the gain fader laid over it, captioned "IN" or "OUT". Opaque. Message thread only. */
class QuendrilInOutComponent : public juce::Component
{
public:
    /** `parameterID` names the gain the fader moves; a fixed parameter the processor does not
        declare throws std::out_of_range. */
    QuendrilInOutComponent (QuendrilAudioProcessor& processor, const juce::String& parameterID, int meterIndex);
    ~QuendrilInOutComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    QuendrilAudioProcessor& processor;
    quendril::QuendrilPeakMeter levelMeter;
    quendril::QuendrilVerticalSlider gainSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilInOutComponent)
};
