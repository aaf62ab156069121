/*
 * Draws the toolkit's knob through a look-and-feel that each knob owns and installs on itself. The
 * constructor binds the slider to one registry parameter through the attachment, sets the rotary
 * range and installs the look-and-feel; the destructor removes it again. drawRotarySlider paints
 * in layers from the back: the ring and its glow, the value arc (with a centre tick on a bipolar
 * knob) and its glow, the shadowed body, the pointer, and the caption or value text in the gap at
 * the bottom. Every size follows from the radius of the largest circle inside the bounds less the
 * margin.
 */
#include "toolkit/QuendrilRotarySlider.h"

#include "toolkit/Fonts.h"

#include <algorithm>

namespace quendril
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** Half past seven round through twelve to half past four, clockwise from twelve o'clock: the
    90 degree gap at the bottom holds the text. */
constexpr float startAngle = 1.25f * pi;
// The sweep is 2.75π − 1.25π = 1.5π, that is 270 degrees, so the middle of the range falls at 2π.
constexpr float endAngle = 2.75f * pi;

/** Space around the knob's drawing inside its bounds. */
constexpr float margin = 5.0f;
/** Ring thickness as a fraction of the radius; the other parts are sized from it. */
constexpr float ringFraction = 0.2f;
/** Half the angle of the centre tick of a bipolar knob. */
constexpr float tickHalfAngle = pi / 50.0f;
constexpr float pointerWidth = 1.0f;
constexpr float pointerLength = 10.0f;
constexpr float textPointHeight = 12.0f;
constexpr float hoveredArcBrightness = 1.1f;

constexpr juce::uint8 enabledAlpha = 0xFF;
constexpr juce::uint8 disabledAlpha = 0x4C;
constexpr juce::uint8 glowAlpha = 0xB2;

// Fixed colours, not looked up, so the owner's colour settings leave the body and pointer
// unchanged.
const juce::Colour bodyColour (0xFFD9D9D9);
const juce::Colour pointerColour (0xFF1C1D20);

// Angles run clockwise from twelve o'clock, as in drawRotarySlider; the arc starts a new open
// sub-path, so it has no closing line back to its start.
juce::Path arc (juce::Point<float> centre, float radius, float from, float to)
{
    juce::Path p;
    p.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    return p;
}

// The glow is cast from the stroke's outline, so it follows the drawn band and not the thin centre
// line of the path.
void renderGlow (DropShadow& glow, juce::Graphics& g, const juce::Path& stroked, const juce::PathStrokeType& stroke)
{
    juce::Path outline;
    stroke.createStrokedPath (outline, stroked);
    glow.render (g, outline);
}
} // namespace

// The attachment is built from the paramID member, which is declared before it and is therefore
// already set.
QuendrilRotarySlider::QuendrilRotarySlider (juce::String captionText, ParameterManager& manager, juce::String const& id)
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox),
      paramManager (manager), caption (std::move (captionText)), paramID (id),
      attachment (manager, paramID, *this)
{
    // With stopAtEnd true, a drag stops at either end of the sweep instead of wrapping round.
    setRotaryParameters (startAngle, endAngle, true);
    // The glow reaches beyond the bounds.
    setPaintingIsUnclipped (true);
    setLookAndFeel (&lnf);
}

QuendrilRotarySlider::~QuendrilRotarySlider()
{
    // The look-and-feel is a member and is destroyed before the juce::Slider base, so the knob
    // must stop using it first.
    setLookAndFeel (nullptr);
}

// The glow's colour given here is replaced on every draw by the fill colour; the body shadow keeps
// its own.
QuendrilRotarySlider::RotarySliderLnf::RotarySliderLnf()
    : glowShadow (juce::Colour (0x80000000), 10), bodyShadow (juce::Colour (0x26000000), 4, { 5, 5 })
{
}

QuendrilRotarySlider::RotarySliderLnf::~RotarySliderLnf() = default;

void QuendrilRotarySlider::RotarySliderLnf::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                              float pos, float a0, float a1, juce::Slider& slider)
{
    auto* knob = dynamic_cast<QuendrilRotarySlider*> (&slider);
    // Any slider that is not a knob of this class is drawn by the base look-and-feel.
    if (knob == nullptr)
    {
        QuendrilLookAndFeel::drawRotarySlider (g, x, y, width, height, pos, a0, a1, slider);
        return;
    }

    const auto enabled = slider.isEnabled();
    const auto hovered = slider.isMouseOverOrDragging();
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId, false);
    const auto alpha = enabled ? enabledAlpha : disabledAlpha;

    // Each side is clamped at zero, so tiny bounds give an empty area. For 60 by 80 bounds: area
    // 50 by 70, radius 25, thickness 5.
    const juce::Rectangle<float> area ((float) x + margin, (float) y + margin, std::max ((float) width - 2.0f * margin, 0.0f),
                                       std::max ((float) height - 2.0f * margin, 0.0f));
    const auto centre = area.getCentre();
    const auto radius = std::min (area.getWidth(), area.getHeight()) / 2.0f;
    const auto thickness = ringFraction * radius;

    glowShadow.setColor (fill.withAlpha (glowAlpha));

    // The ring's alpha is its own, whatever the fill colour's.
    const auto ring = arc (centre, radius - thickness / 2.0f, a0, a1);
    const juce::PathStrokeType ringStroke (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (fill.withAlpha (alpha));
    g.strokePath (ring, ringStroke);
    renderGlow (glowShadow, g, ring, ringStroke);

    // At pos 0.5 this gives 1.25π + 0.5 · 1.5π = 2π, which is twelve o'clock.
    const auto value = a0 + pos * (a1 - a0);
    const auto arcArea = area.reduced (1.6f * thickness);
    // In the example the area shrinks to 34 by 54, so the radius is 17 − 1.5 = 15.5.
    const auto arcRadius = std::min (arcArea.getWidth(), arcArea.getHeight()) / 2.0f - 0.3f * thickness;
    // A bipolar arc starts at twelve o'clock and reaches the value on either side of it.
    const auto valueArc = arc (centre, arcRadius, knob->bipolar ? 2.0f * pi : a0, value);
    const juce::PathStrokeType arcStroke (0.6f * thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (! enabled ? fill.withAlpha (disabledAlpha)
                           : hovered ? fill.withMultipliedBrightness (hoveredArcBrightness) : fill);
    g.strokePath (valueArc, arcStroke);

    if (knob->bipolar)
    {
        // The tick sits at the same radius around angle 0, which is twelve o'clock, in the colour
        // of the value arc.
        const auto tick = arc (centre, arcRadius, -tickHalfAngle, tickHalfAngle);
        g.strokePath (tick, arcStroke);
        renderGlow (glowShadow, g, tick, arcStroke);
    }

    renderGlow (glowShadow, g, valueArc, arcStroke);

    const auto bodyArea = area.reduced (0.9f * thickness);
    // The size is half the smaller side of the reduced area: 41 by 61 in the example gives 20.5.
    const auto diameter = std::min (bodyArea.getWidth(), bodyArea.getHeight()) / 2.0f;
    juce::Path body;
    body.addEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
    bodyShadow.render (g, body);
    g.setColour (bodyColour.withAlpha (alpha));
    g.fillPath (body);

    // Opaque in every state, so a disabled knob still shows where it stands.
    juce::Path pointer;
    // The pointer runs from the body's top edge 10 px toward the centre. The rotation by the value
    // angle turns it about the centre, in the same clockwise sense as the arcs.
    pointer.addRectangle (0.0f, -diameter / 2.0f, pointerWidth, pointerLength);
    g.setColour (pointerColour);
    g.fillPath (pointer, juce::AffineTransform::rotation (value).translated (centre));

    const auto textHeight = 0.2f * area.getHeight();
    // The text area takes back the margins to span the full width and sits on the area's bottom;
    // in the example it is 14 px high.
    const juce::Rectangle<float> textArea ((float) x, area.getBottom() - textHeight, area.getWidth() + 2.0f * margin, textHeight);
    // The registry's declarations hold no unit label of their own (the value text carries it).
    const auto text = hovered && enabled
                          ? slider.getTextFromValue (slider.getValue()) + knob->paramManager.params.at (knob->paramID).label
                          : knob->caption;
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.setFont (InterLight.withPointHeight (textPointHeight));
    // Text that does not fit ends in an ellipsis.
    g.drawText (text, textArea, juce::Justification::centred, true);
}
} // namespace quendril
