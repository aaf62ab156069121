#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/ButtonAttachment.h"

#include <memory>

namespace quendril
{
/** A round power switch: a raised disc with a power symbol, lit while on, that sinks 2 px while
    pressed. Colours (ColourIds::PowerToggle) are looked up on the button. Bound to a bool
    parameter unless the identifier is empty; the text is kept but never drawn. */
class PowerToggleButton : public juce::ToggleButton
{
public:
    /** An identifier that names no declared parameter throws std::out_of_range. */
    PowerToggleButton (ParameterManager& registry, juce::String paramID, juce::String text);
    ~PowerToggleButton() override;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    ParameterManager& paramManager;
    const juce::String paramID;
    const juce::String buttonText;
    std::unique_ptr<ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PowerToggleButton)
};
} // namespace quendril
