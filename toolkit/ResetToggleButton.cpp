/*
 * Paints a round toggle in layers inside the square that RoundToggleParts cuts from the bounds.
 * First comes a faint ring stroked with the shared ring stroke, then a glow around that stroke and
 * the knob cap. On top goes a dot whose colour follows the on state and hovering. One shadow
 * object glows both ring and dot, and it takes the ring colour at each paint.
 */
#include "toolkit/ResetToggleButton.h"

#include "toolkit/ColourIds.h"
#include "toolkit/RoundToggleParts.h"
#include "toolkit/ShowsOn.h"

namespace quendril
{
namespace
{
constexpr int glowRadius = 10;
constexpr float ringInset = 3.0f;
constexpr juce::uint8 ringAlpha = 0x4C, glowAlpha = 0xB2;
} // namespace

ResetToggleButton::ResetToggleButton (ParameterManager& registry, juce::String id)
    : paramManager (registry), paramID (std::move (id)),
      shadow (juce::Colours::black.withAlpha ((juce::uint8) 0x80), glowRadius)
{
    // An empty identifier leaves the button unbound: a plain toggle with no attachment.
    if (paramID.isNotEmpty())
        attachment = std::make_unique<ButtonAttachment> (paramManager, paramID, *this);

    // The glow reaches beyond the bounds.
    setPaintingIsUnclipped (true);
}

ResetToggleButton::~ResetToggleButton() = default;

void ResetToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto square = RoundToggleParts::square (getLocalBounds());
    const auto ringColour = findColour (quendril::ColourIds::ResetToggle::ring, true);

    juce::Path ring;
    // The inset is capped at half the side, so a 4 px square is reduced by 2 px and collapses to a
    // point instead of inverting.
    ring.addEllipse (square.reduced (std::min (ringInset, square.getWidth() / 2.0f)));
    g.setColour (ringColour.withAlpha (ringAlpha));
    g.strokePath (ring, RoundToggleParts::ringStroke());

    juce::Path ringOutline;
    RoundToggleParts::ringStroke().createStrokedPath (ringOutline, ring);
    shadow.setColor (ringColour.withAlpha (glowAlpha));
    shadow.render (g, ringOutline);

    RoundToggleParts::drawCap (g, square);

    const auto hovered = isMouseOverOrDragging();
    // On, the dot uses the ring colour itself, or dotOnHovered while hovered; off, it uses dotOff
    // or dotOffHovered.
    const auto dotColour = showsOn (*this) ? (hovered ? quendril::ColourIds::ResetToggle::dotOnHovered : quendril::ColourIds::ResetToggle::ring)
                                           : (hovered ? quendril::ColourIds::ResetToggle::dotOffHovered : quendril::ColourIds::ResetToggle::dotOff);
    juce::Path dot;
    dot.addEllipse (RoundToggleParts::dot (square));
    g.setColour (findColour (dotColour, true));
    g.fillPath (dot);
    // Glowing in the ring colour whatever the dot's.
    shadow.render (g, dot);
}
} // namespace quendril
