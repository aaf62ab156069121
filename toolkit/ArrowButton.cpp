/*
 * Paints a two-segment chevron, pointing right or left, inset by a fixed margin and stroked with
 * rounded joins and ends, in the hovered or the plain colour looked up from the toolkit's colour
 * ids.
 */
#include "toolkit/ArrowButton.h"

#include "toolkit/ColourIds.h"

namespace quendril
{
namespace
{
/** Gap between the chevron's ends and the button's edges. */
constexpr float margin = 2.0f;
constexpr float thickness = 2.0f;
} // namespace

ArrowButton::ArrowButton (bool right)
    : juce::Button ("Arrow"), pointsRight (right)
{
}

void ArrowButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (findColour (isMouseOver (false) ? ColourIds::ArrowButton::chevronHovered
                                                 : ColourIds::ArrowButton::chevron,
                             true));

    // Clamped at zero so tiny buttons draw no inverted shape: at 3 by 3 both w and h are 0, and
    // back, tip and middle all fall at 2, collapsing the chevron to a point.
    const auto w = std::max (0.0f, (float) getWidth() - 2.0f * margin);
    const auto h = std::max (0.0f, (float) getHeight() - 2.0f * margin);
    const auto middle = h / 2.0f + margin;
    const auto back = pointsRight ? margin : w + margin;
    const auto tip = pointsRight ? w + margin : margin;

    juce::Path chevron;
    chevron.startNewSubPath (back, margin);
    chevron.lineTo (tip, middle);
    chevron.lineTo (back, h + margin);

    g.strokePath (chevron, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace quendril
