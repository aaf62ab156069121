#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quendril
{
/** The save panel's outlined pill button, "cancel" (ColourIds::CancelButton), lighter while the
    mouse is over it or dragging on it. The owner sets onClick. */
class CancelButton : public juce::Button
{
public:
    CancelButton();

    /** Drawn on the button; its name is "Cancel". */
    juce::String text;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CancelButton)
};
} // namespace quendril
