#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/ParameterManagerAttachment.h"

namespace quendril
{
/** Binds a slider to one parameter both ways. The slider takes the parameter's range (a choice:
    one step per choice), its value texts and its default as the double-click and alt-click
    value; a change of the parameter on any thread moves the slider on the message thread, and a
    drag sets the parameter inside one change gesture. Message thread only. */
class SliderAttachment : public juce::Slider::Listener
{
public:
    /** Shows the parameter's current value without writing it. An undeclared identifier throws
        std::out_of_range. */
    SliderAttachment (ParameterManager& manager, const juce::String& parameterID, juce::Slider& slider);
    ~SliderAttachment() override;

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    void installTextConversions (const ParameterManager::ParamData&);
    void installRange (const ParameterManager::ParamData&);

    ParameterManager& manager;
    const juce::String parameterID;
    juce::Slider& slider;
    // Before the attachment, whose callback sets it: built first, destroyed last.
    bool ignoreCallbacks = false;
    ParameterManagerAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (SliderAttachment)
};
} // namespace quendril
