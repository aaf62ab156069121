/*
 * Geometry and drawing shared by the round toggles, so each one lays out its ring, cap and dot the
 * same way from its bounds.
 */
#include "toolkit/RoundToggleParts.h"

#include "QuendrilData.h"
#include "toolkit/EmbeddedImages.h"

namespace quendril::RoundToggleParts
{
namespace
{
constexpr int margin = 5;
constexpr float ringThickness = 7.0f;
constexpr double dotInset = 0.26;
} // namespace

juce::Rectangle<float> square (juce::Rectangle<int> bounds)
{
    // Each side loses the 5 px margin twice: bounds of 40×30 at the origin give w 30 and h 20, so
    // a 20 px square centred at (20, 15).
    const auto w = (float) std::max (bounds.getWidth() - 2 * margin, 0);
    const auto h = (float) std::max (bounds.getHeight() - 2 * margin, 0);
    const auto side = std::min (w, h);
    const juce::Point<float> centre ((float) (bounds.getX() + margin) + w / 2.0f, (float) (bounds.getY() + margin) + h / 2.0f);
    return juce::Rectangle<float> (side, side).withCentre (centre);
}

juce::PathStrokeType ringStroke()
{
    // A new stroke on each call; callers stroke the ring with it and build glow outlines from it.
    return { ringThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
}

void drawCap (juce::Graphics& g, juce::Rectangle<float> square)
{
    const auto cap = embeddedImage (QuendrilData::round_button_png, QuendrilData::round_button_pngSize);
    // Opacity is reset first, so a context faded earlier does not fade the cap.
    g.setOpacity (1.0f);
    g.drawImage (cap, square, juce::RectanglePlacement::centred);
}

juce::Rectangle<float> dot (juce::Rectangle<float> square)
{
    // The inset is 0.26 of the side: a 20 px square loses 5.2 px on each side, leaving a 9.6 px
    // dot.
    const auto inset = (float) (dotInset * (double) square.getWidth());
    return square.reduced (std::min (inset, square.getWidth() / 2.0f));
}
} // namespace quendril::RoundToggleParts
