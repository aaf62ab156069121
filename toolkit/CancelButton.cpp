/*
 * Paints the cancel pill: a rounded outline and centred text, each taking its hovered colour while
 * the mouse is over the button or dragging on it.
 */
#include "toolkit/CancelButton.h"

#include "toolkit/ColourIds.h"
#include "toolkit/Fonts.h"

#include <algorithm>

namespace quendril
{
CancelButton::CancelButton()
    : juce::Button ("Cancel"), text ("cancel")
{
}

void CancelButton::paintButton (juce::Graphics& g, bool, bool)
{
    namespace ids = ColourIds::CancelButton;
    const bool hovered = isMouseOverOrDragging();
    // Inset by one pixel so the 1-pixel stroke, centred on the edge, stays inside the component;
    // clamped at 0 for tiny buttons.
    const juce::Rectangle<int> area (1, 1, std::max (0, getWidth() - 2), std::max (0, getHeight() - 2));

    g.setColour (findColour (hovered ? ids::outlineHovered : ids::outline, true));
    g.drawRoundedRectangle (area.toFloat(), (float) area.getHeight() * 0.5f, 1.0f);

    g.setFont (QuicksandBold.withPointHeight (11.0f));
    g.setColour (findColour (hovered ? ids::textHovered : ids::text, true));
    g.drawText (text, area, juce::Justification::centred, true);
}
} // namespace quendril
