#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quendril
{
/** The header's save icon: the embedded save drawing, its white replaced by the palette's colour
    (ColourIds::SaveButton), lighter while the mouse is over it or dragging on it. The owner sets
    onClick. */
class SaveButton : public juce::Button
{
public:
    SaveButton();

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    std::unique_ptr<juce::Drawable> icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveButton)
};
} // namespace quendril
