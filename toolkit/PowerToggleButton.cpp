/*
 * Paints the power switch as layered paths on the largest centred square: a shadow that stays
 * fixed, the disc, the arc's shadow then covered by an inner disc, and finally the stem and arc in
 * the state's colour. The disc, stem and arc move down by pressDepth while the mouse button is
 * down; the shadows do not.
 */
#include "toolkit/PowerToggleButton.h"

#include "toolkit/ColourIds.h"
#include "toolkit/RoundToggleParts.h"
#include "toolkit/ShowsOn.h"

namespace quendril
{
namespace
{
constexpr float pressDepth = 2.0f;
const auto shadowColour = juce::Colours::black.withAlpha ((juce::uint8) 0x4C);
/** The symbol's gap is the quarter at the top: it runs from 7/8 to 1/8 of a turn the long way. */
constexpr float symbolStart = 5.4977875f, symbolEnd = 0.7853982f;
constexpr float hoveredBrightness = 1.4f;
} // namespace

PowerToggleButton::PowerToggleButton (ParameterManager& registry, juce::String id, juce::String caption)
    : paramManager (registry), paramID (std::move (id)), buttonText (std::move (caption))
{
    if (paramID.isNotEmpty())
        attachment = std::make_unique<ButtonAttachment> (paramManager, paramID, *this);
}

PowerToggleButton::~PowerToggleButton() = default;

void PowerToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto square = RoundToggleParts::square (getLocalBounds());
    const auto side = square.getWidth();
    const auto centre = square.getCentre();
    const auto pressed = juce::AffineTransform::translation (0.0f, isMouseButtonDown() ? pressDepth : 0.0f);
    const auto disc = findColour (quendril::ColourIds::PowerToggle::disc, true);

    juce::Path face;
    face.addEllipse (square);

    // The shadows stay put while the face and the symbol sink.
    auto shadowShape = face;
    // The face is shrunk to 90% about its centre, so the shadow, blurred 3 px and offset 2 px
    // down, sits mostly under the disc.
    shadowShape.applyTransform (juce::AffineTransform::scale (0.9f, 0.9f, centre.x, centre.y));
    juce::DropShadow (shadowColour, 3, { 0, 2 }).drawForPath (g, shadowShape);

    g.setColour (disc);
    g.fillPath (face, pressed);

    const auto inner = square.reduced (0.2f * side);
    // Clamped at 0 for very small buttons. For example, a side of 40 gives an arc radius of 11,
    // while the inner disc is reduced by 8 on each side to a radius of 12, so the 1 px arc lies
    // within it.
    const auto radius = std::max (0.3f * side - 1.0f, 0.0f);
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, symbolStart, symbolEnd, true);

    // The symbol's shadow, hidden again inside the ring by the inner disc.
    juce::DropShadow (shadowColour, 2, { 0, 2 }).drawForPath (g, arc);
    g.setColour (disc);
    g.fillEllipse (inner);

    const auto hovered = isMouseOverOrDragging();
    // On: the themed symbol colour, brightened 1.4 times only while the mouse is over the button
    // (dragging alone does not count). Off: dark grey when hovered or dragging, otherwise black.
    if (showsOn (*this))
        g.setColour (findColour (quendril::ColourIds::PowerToggle::symbolOn, true)
                         .withMultipliedBrightness (isMouseOver() ? hoveredBrightness : 1.0f));
    else
        g.setColour (hovered ? juce::Colours::darkgrey : juce::Colours::black);

    juce::Path stem;
    // Runs from the centre up 1.1 radii, past the arc into the gap at the top; with a radius of 11
    // that is 12.1 px. The segment is already a 1 px wide outline, and the 0.5 stroke widens it
    // and rounds its ends.
    stem.addLineSegment ({ centre, { centre.x, centre.y - 1.1f * radius } }, 1.0f);
    const juce::PathStrokeType roundStroke (0.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.strokePath (stem, roundStroke, pressed);
    g.strokePath (arc, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), pressed);
}
} // namespace quendril
