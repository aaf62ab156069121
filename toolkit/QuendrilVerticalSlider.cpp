/*
 * Paints a fader bound to a registry parameter. The slider owns a VerticalSliderLnf, installs it
 * on itself in the constructor and removes it in the destructor. JUCE then calls drawLinearSlider
 * with the track area and the thumb position. That method strokes the track line and builds the
 * thumb in layers: a faint ring, a glow, the cap image, and a centre dot with its own glow. Last
 * it writes the caption under the track, or the parameter's value text while hovered. One glow
 * object serves the ring and the dot; it is recoloured once per paint, before both renders.
 */
#include "toolkit/QuendrilVerticalSlider.h"

#include "QuendrilData.h"
#include "toolkit/EmbeddedImages.h"
#include "toolkit/Fonts.h"

#include <algorithm>

namespace quendril
{
namespace
{
/** The track's thickness as a fraction of the fader's width, and its largest value. */
constexpr float trackFraction = 0.05f;
constexpr float thickestTrack = 3.0f;
constexpr float ringInset = 3.0f;
constexpr float ringThickness = 5.0f;
/** The centre dot's inset, as a fraction of the thumb radius. */
constexpr float dotInsetFraction = 0.26f;
/** Distance from the track area's height to the top of the text square. */
constexpr float textOffset = 15.0f;
constexpr float hoveredBrightness = 1.3f;

constexpr juce::uint8 ringAlpha = 0x4C;
constexpr juce::uint8 glowAlpha = 0xB2;
constexpr juce::uint8 disabledAlpha = 0x4C;

// Enabled, the dot is the thumb colour, brightened by 1.3 while the mouse is over the fader or
// dragging it; disabled, it also takes the faint disabledAlpha.
juce::Colour dotColour (juce::Colour thumb, bool enabled, bool hovered)
{
    if (enabled)
        return hovered ? thumb.withMultipliedBrightness (hoveredBrightness) : thumb;

    const auto dimmed = thumb.withMultipliedBrightness (hoveredBrightness).withAlpha (disabledAlpha);
    return hovered ? dimmed : dimmed.withMultipliedBrightness (hoveredBrightness);
}
} // namespace

QuendrilVerticalSlider::QuendrilVerticalSlider (ParameterManager& manager, juce::String id, juce::String captionText)
    : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox),
      paramManager (manager), paramID (std::move (id)), caption (std::move (captionText)),
      attachment (manager, paramID, *this)
{
    // Installed only after every member, lnf included, is built; the attachment constructed before
    // it already ties the slider to paramID.
    setLookAndFeel (&lnf);
}

QuendrilVerticalSlider::~QuendrilVerticalSlider()
{
    // Detached before lnf, a member, is destroyed, so the slider never keeps a pointer to a
    // destroyed look-and-feel.
    setLookAndFeel (nullptr);
}

QuendrilVerticalSlider::VerticalSliderLnf::VerticalSliderLnf()
    : glowShadow (juce::Colour (0x80000000), 10)
{
}

QuendrilVerticalSlider::VerticalSliderLnf::~VerticalSliderLnf() = default;

int QuendrilVerticalSlider::VerticalSliderLnf::getSliderThumbRadius (juce::Slider& slider)
{
    // Half the width, truncated: a 41 px wide fader gives 20.
    return (int) ((float) slider.getWidth() * 0.5f);
}

void QuendrilVerticalSlider::VerticalSliderLnf::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                                  float sliderPos, float minSliderPos, float maxSliderPos,
                                                                  juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only this fader carries the parameter and caption read below; any other slider using this
    // look-and-feel is drawn by the base class.
    auto* fader = dynamic_cast<QuendrilVerticalSlider*> (&slider);
    if (fader == nullptr)
    {
        QuendrilLookAndFeel::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const juce::Rectangle<float> track ((float) x, (float) y, (float) width, (float) height);
    const auto horizontal = slider.isHorizontal();
    const auto enabled = slider.isEnabled();
    const auto hovered = slider.isMouseOverOrDragging();

    juce::Path line;
    line.startNewSubPath (horizontal ? track.getX() : track.getCentreX(), horizontal ? track.getCentreY() : track.getBottom());
    line.lineTo (horizontal ? track.getRight() : track.getCentreX(), horizontal ? track.getCentreY() : track.getY());
    g.setColour (slider.findColour (juce::Slider::backgroundColourId, false));
    // Track thickness is 5% of the cross dimension, capped at 3 px: a 40 px wide fader gets 2 px,
    // and an 80 px one gets 3 px rather than 4.
    g.strokePath (line, juce::PathStrokeType (std::min (trackFraction * (horizontal ? track.getHeight() : track.getWidth()), thickestTrack),
                                              juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto thumbRadius = getSliderThumbRadius (slider);
    // The thumb square's side is the radius itself, clamped at zero: a 40 px wide fader draws a 20
    // px thumb, centred on the track at sliderPos.
    const auto side = (float) std::max (thumbRadius, 0);
    const auto thumb = juce::Rectangle<float> (side, side)
                           .withCentre (horizontal ? juce::Point<float> (sliderPos, track.getCentreY())
                                                   : juce::Point<float> (track.getCentreX(), sliderPos));
    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId, false);

    juce::Path ring;
    // Inset 3 px and stroked 5 px wide at the faint ringAlpha, so a 20 px thumb gives a 14 px
    // ellipse.
    ring.addEllipse (thumb.reduced (ringInset));
    const juce::PathStrokeType ringStroke (ringThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (thumbColour.withAlpha (ringAlpha));
    g.strokePath (ring, ringStroke);

    // Taken from the thumb colour at every paint, and used by both glow renders below.
    glowShadow.setColor (thumbColour.withAlpha (glowAlpha));
    juce::Path ringOutline;
    // The glow is rendered around the stroked band's outline, not the filled ellipse, so it
    // follows the visible ring.
    ringStroke.createStrokedPath (ringOutline, ring);
    glowShadow.render (g, ringOutline);

    // Full opacity so the cap image is drawn opaque; without a valid image the ring and dot are
    // still drawn.
    g.setOpacity (1.0f);
    const auto cap = embeddedImage (QuendrilData::round_button_png, QuendrilData::round_button_pngSize);
    if (cap.isValid())
        g.drawImage (cap, thumb, juce::RectanglePlacement::centred);

    juce::Path dot;
    // Inset by 0.26 of the radius: a 20 px thumb (radius 20) loses 5.2 px on each side, leaving a
    // 9.6 px dot.
    dot.addEllipse (thumb.reduced (dotInsetFraction * (float) thumbRadius));
    g.setColour (dotColour (thumbColour, enabled, hovered));
    g.fillPath (dot);
    glowShadow.render (g, dot);

    const auto& declaration = fader->paramManager.params.at (fader->paramID);
    // Hovered, the value text with the declaration's label appended; otherwise the fixed caption.
    // The font below also drops from 12 to 11 points while hovered.
    const auto text = hovered ? declaration.stringFromValue ((float) slider.getValue(), 2) + declaration.label : fader->caption;
    // Full white when enabled, the faint disabledAlpha otherwise.
    g.setColour (juce::Colours::white.withAlpha (enabled ? (juce::uint8) 0xFF : disabledAlpha));
    g.setFont (InterBold.withPointHeight (hovered ? 11.0f : 12.0f));
    // Below the track: the square's top follows the track area's height, not its bottom edge.
    g.drawText (text, juce::Rectangle<float> (track.getX(), track.getHeight() + textOffset, track.getWidth(), track.getWidth()),
                juce::Justification::centred, true);
}
} // namespace quendril
