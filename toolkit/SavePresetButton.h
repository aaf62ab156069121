#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quendril
{
/** The save panel's filled pill button, "save" (ColourIds::SavePresetButton), lighter while the
    mouse is over it or dragging on it. The owner sets onClick. */
class SavePresetButton : public juce::Button
{
public:
    SavePresetButton();

    /** Drawn on the button; its name is "Save Preset". */
    juce::String text;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetButton)
};
} // namespace quendril
