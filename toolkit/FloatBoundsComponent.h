#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quendril
{
/** A component placed at sub-pixel precision: its integer bounds cover the wanted rectangle with
    a pixel to spare on every side, and it remembers where inside them that rectangle lies, so it
    can draw there exactly. */
class FloatBoundsComponent : public juce::Component
{
public:
    FloatBoundsComponent() = default;
    ~FloatBoundsComponent() override = default;

    /** Takes integer bounds one pixel larger than `r` (rounded) on every side and keeps the
        position of `r` within them. */
    void setFloatBounds (juce::Rectangle<float> r);

    /** The rectangle last given to setFloatBounds, in this component's own coordinates. */
    juce::Rectangle<float> getLocalFloatBounds() const;

private:
    // Position of the rectangle within the bounds, and its size minus the component's size.
    juce::Rectangle<float> localFloatBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatBoundsComponent)
};
} // namespace quendril
