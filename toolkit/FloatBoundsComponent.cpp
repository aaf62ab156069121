/*
 * Places a component at sub-pixel precision by rounding the rectangle into padded integer bounds
 * and storing what the rounding lost.
 */
#include "toolkit/FloatBoundsComponent.h"

namespace quendril
{
void FloatBoundsComponent::setFloatBounds (juce::Rectangle<float> r)
{
    const juce::Rectangle<int> bounds (juce::roundToInt (r.getX()) - 1, juce::roundToInt (r.getY()) - 1,
                                       juce::roundToInt (r.getWidth()) + 2, juce::roundToInt (r.getHeight()) + 2);
    setBounds (bounds);
    // E.g. r = (10.3, 5.6, 20.4, 8.2) gives bounds (9, 5, 22, 10) and stores (1.3, 0.6, -1.6,
    // -1.8).
    localFloatBounds = { r.getX() - (float) bounds.getX(), r.getY() - (float) bounds.getY(),
                         r.getWidth() - (float) bounds.getWidth(), r.getHeight() - (float) bounds.getHeight() };
}

juce::Rectangle<float> FloatBoundsComponent::getLocalFloatBounds() const
{
    // Size is stored as a difference from the component's size, so a later resize shifts it by the
    // same amount.
    return { localFloatBounds.getX(), localFloatBounds.getY(),
             (float) getWidth() + localFloatBounds.getWidth(), (float) getHeight() + localFloatBounds.getHeight() };
}
} // namespace quendril
