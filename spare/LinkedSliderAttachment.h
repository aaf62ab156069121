#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/ParameterManagerAttachment.h"

namespace quendril
{
/** Binds a slider to one host parameter both ways, like SliderAttachment, and keeps it clear of
    the room a minimum-gap link needs: bound to the first parameter of such a link, the slider
    stops the gap below the top of the parameter's range, bound to the second, the gap above its
    bottom. Only the first link naming the parameter counts. A drag is one host gesture; any
    other change of the slider is a gesture of its own. A change of the parameter on any thread
    reaches the slider on the message thread. Message thread only. Nothing in the plug-in creates
    this class. */
class LinkedSliderAttachment : public juce::Slider::Listener
{
public:
    /** Shows the parameter's current value without writing it. An undeclared identifier throws
        std::out_of_range, a hidden value (no host parameter) std::invalid_argument; nothing is
        attached then. */
    LinkedSliderAttachment (ParameterManager& manager, const juce::String& parameterID, juce::Slider& slider);
    ~LinkedSliderAttachment() override;

    /** `value` snapped to the parameter's legal values, then moved into the room its first link
        leaves it when that link keeps a minimum gap. */
    static double linkedSnap (const ParameterManager& manager, const juce::String& parameterID, double value);

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    /** Sets the parameter when the value differs from its current one; outside a drag inside a
        gesture of its own. */
    void sendToParameter (float plainValue);

    bool isDragging = false;
    ParameterManager& paramManager;
    const juce::String parameterID;
    juce::Slider& slider;
    juce::RangedAudioParameter& parameter;
    // Hears the parameter without posting from the audio thread, which JUCE's own
    // ParameterAttachment would do for every automated change.
    ParameterManagerAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (LinkedSliderAttachment)
};
} // namespace quendril
