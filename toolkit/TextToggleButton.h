#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/ButtonAttachment.h"

#include <memory>

namespace quendril
{
/** An on/off switch drawn as a dark rounded box with a caption: green while on, faint white while
    off or disabled, brighter under the mouse. It looks its colours (ColourIds::TextToggle) up on
    its parent, so a panel colours all its switches at once; painted without a parent it looks
    them up on itself. Bound to a bool parameter unless the identifier is empty. */
class TextToggleButton : public juce::ToggleButton
{
public:
    /** An identifier that names no declared parameter throws std::out_of_range. */
    TextToggleButton (ParameterManager& registry, juce::String paramID, juce::String text);
    ~TextToggleButton() override;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    ParameterManager& paramManager;
    const juce::String paramID;
    const juce::String buttonText;
    std::unique_ptr<ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextToggleButton)
};
} // namespace quendril
