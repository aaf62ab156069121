#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/ParameterManagerAttachment.h"

namespace quendril
{
/** Binds a toggle button to a bool or two-choice parameter both ways. A parameter value above 0.5
    shows on; the state is set with synchronous click and state notifications, so the button's
    onClick and onStateChange run whenever it flips, while this attachment's own click handling
    is held off. A click sets the parameter to 1 or 0 inside one change gesture. Message thread
    only. */
class ButtonAttachment : public juce::Button::Listener
{
public:
    /** Shows the parameter's current value without writing it. An undeclared identifier throws
        std::out_of_range. */
    ButtonAttachment (ParameterManager& manager, const juce::String& parameterID, juce::Button& button);
    ~ButtonAttachment() override;

private:
    void buttonClicked (juce::Button*) override;

    ParameterManager& manager;
    const juce::String parameterID;
    juce::Button& button;
    bool ignoreCallbacks = false; // before the attachment, whose callback sets it
    ParameterManagerAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (ButtonAttachment)
};
} // namespace quendril
