/*
 * Paints a round toggle that also meters two parameters, a fill fraction and a segment count.
 * parameterChanged only signals handOver and reads nothing; handleAsyncUpdate reads both values
 * afresh, stores fill and segments, and repaints. The paint splits the ring into equal segments,
 * fills each from its start by fill, and draws the shared cap and a state-coloured dot on top.
 * Listeners are registered after the first read and removed in the destructor.
 */
#include "toolkit/ToggleButtonWithValueMeter.h"

#include "toolkit/ColourIds.h"
#include "toolkit/RoundToggleParts.h"
#include "toolkit/ShowsOn.h"

#include <cmath>

namespace quendril
{
namespace
{
constexpr juce::uint8 trackAlpha = 0x40, segmentAlpha = 0xB2;
/** More segments than this cannot be told apart on any ring; a larger count (only a corrupt
    value could give one) draws the track alone. */
constexpr float mostSegments = 360.0f;
} // namespace

ToggleButtonWithValueMeter::ToggleButtonWithValueMeter (ParameterManager& registry, juce::String fillID,
                                                        juce::String segmentsID, juce::String buttonID)
    : paramManager (&registry), buttonParamID (std::move (buttonID)), fillParamID (std::move (fillID)),
      segmentsParamID (std::move (segmentsID))
{
    // An empty button identifier leaves the toggle itself unbound; the meter still needs both of
    // its parameter identifiers.
    if (buttonParamID.isNotEmpty())
        attachment = std::make_unique<ButtonAttachment> (registry, buttonParamID, *this);

    // Reading both first also checks both identifiers before either registration.
    handleAsyncUpdate();
    registry.addParameterListener (fillParamID, this);
    registry.addParameterListener (segmentsParamID, this);
}

ToggleButtonWithValueMeter::~ToggleButtonWithValueMeter()
{
    // Once removed under each parameter's listener lock, no other thread is inside this listener.
    paramManager->removeParameterListener (fillParamID, this);
    paramManager->removeParameterListener (segmentsParamID, this);
}

void ToggleButtonWithValueMeter::parameterChanged (const juce::String&, float)
{
    // Which parameter changed and its new value are ignored; both are read again when the update
    // runs.
    handOver.changed();
}

void ToggleButtonWithValueMeter::handleAsyncUpdate()
{
    fill = paramManager->getNormalizedValue (fillParamID);
    // The stored value plus one: a stored 3 draws 4 segments.
    segments = paramManager->getValue (segmentsParamID) + 1.0f;
    repaint();
}

void ToggleButtonWithValueMeter::paintButton (juce::Graphics& g, bool, bool)
{
    const auto square = RoundToggleParts::square (getLocalBounds());
    const auto centre = square.getCentre();
    // The radius is 3 px inside half the square's side: a 30 px square gives 12.
    const auto radius = std::max (square.getWidth() - 6.0f, 0.0f) / 2.0f;
    const auto ringColour = findColour (quendril::ColourIds::ValueMeterToggle::ring, true);
    const auto stroke = RoundToggleParts::ringStroke();

    juce::Path track;
    // The full circle, faint, drawn under the segments.
    track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
    g.setColour (ringColour.withAlpha (trackAlpha));
    g.strokePath (track, stroke);

    const auto count = segments;
    // A non-finite fill counts as empty; any other is clamped to 0..1.
    const auto filled = std::isfinite (fill) ? juce::jlimit (0.0f, 1.0f, fill) : 0.0f;
    // Anything but a finite count in (0, 360] with some fill leaves the track alone.
    if (std::isfinite (count) && count > 0.0f && count <= mostSegments && filled > 0.0f)
    {
        const auto span = juce::MathConstants<float>::twoPi / count;
        g.setColour (ringColour.withAlpha (segmentAlpha));
        // A fractional count rounds up: 3.5 draws segments 0 to 3.
        for (int i = 0; (float) i < count; ++i)
        {
            const auto start = (float) i * span;
            juce::Path segment;
            // Each arc starts at its own segment boundary and covers fill of its span: 4 segments
            // of a quarter turn at fill 0.5 draw four eighth-turn arcs, one from the start of each
            // quarter.
            segment.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, start, start + filled * span, true);
            g.strokePath (segment, stroke);
        }
    }

    RoundToggleParts::drawCap (g, square);

    const auto hovered = isMouseOverOrDragging();
    // On, the dot uses the ring colour, or centreOnHovered while hovered; off or disabled, it uses
    // centreOff or centreOffHovered.
    const auto dotColour = showsOn (*this)
                             ? (hovered ? quendril::ColourIds::ValueMeterToggle::centreOnHovered : quendril::ColourIds::ValueMeterToggle::ring)
                             : (hovered ? quendril::ColourIds::ValueMeterToggle::centreOffHovered : quendril::ColourIds::ValueMeterToggle::centreOff);
    g.setColour (findColour (dotColour, true));
    g.fillEllipse (RoundToggleParts::dot (square));
}
} // namespace quendril
