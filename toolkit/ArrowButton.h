#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quendril
{
/** A chevron button that steps through presets: pointing right or left, fixed when built. Its
    colour (ColourIds::ArrowButton) is lighter while the mouse is over it; clicking is a plain
    button's, the owner sets onClick. */
class ArrowButton : public juce::Button
{
public:
    explicit ArrowButton (bool pointsRight);

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    const bool pointsRight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrowButton)
};
} // namespace quendril
