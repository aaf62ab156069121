/*
 * Paints the slider handle in three layers over its float bounds: a faint outline ring, the
 * embedded cap image centred and scaled to fit, then a centre dot whose colour depends on whether
 * the handle is enabled and hovered.
 */
#include "toolkit/Handle.h"

#include "QuendrilData.h"
#include "toolkit/EmbeddedImages.h"
#include "toolkit/ColourIds.h"

namespace quendril
{
namespace
{
constexpr juce::uint8 faintAlpha = 0x4C;
constexpr float brightening = 1.3f;
constexpr float ringInset = 1.0f;
constexpr float dotInset = 4.0f;
} // namespace

void Handle::paint (juce::Graphics& g)
{
    const auto area = getLocalFloatBounds();
    const auto colour = findColour (ColourIds::TwoHandleSlider::handle, true);
    const auto hovered = isMouseOverOrDragging();

    g.setColour (colour.withAlpha (faintAlpha));
    g.drawEllipse (area.reduced (ringInset), 1.0f);

    g.setOpacity (1.0f);
    const auto cap = embeddedImage (QuendrilData::round_button_png, QuendrilData::round_button_pngSize);
    if (cap.isValid())
        g.drawImage (cap, area, juce::RectanglePlacement::centred);

    const auto brighter = colour.withMultipliedBrightness (brightening);
    // Enabled: the plain colour, brightened while hovered. Disabled: always faint, and, unlike the
    // enabled case, brighter when not hovered, because brightening is applied twice.
    if (isEnabled())
        g.setColour (hovered ? brighter : colour);
    else if (hovered)
        g.setColour (brighter.withAlpha (faintAlpha));
    else
        g.setColour (brighter.withAlpha (faintAlpha).withMultipliedBrightness (brightening));

    g.fillEllipse (area.reduced (dotInset));
}
} // namespace quendril
