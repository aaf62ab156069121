/*
 * Paints a pill-shaped push button with a caption, switching its fill and text colours while
 * hovered or dragged.
 */
#include "toolkit/SavePresetButton.h"

#include "toolkit/ColourIds.h"
#include "toolkit/Fonts.h"

namespace quendril
{
SavePresetButton::SavePresetButton()
    : juce::Button ("Save Preset"), text ("save")
{
}

void SavePresetButton::paintButton (juce::Graphics& g, bool, bool)
{
    namespace ids = ColourIds::SavePresetButton;
    const bool hovered = isMouseOverOrDragging();
    const auto bounds = getLocalBounds();

    g.setColour (findColour (hovered ? ids::fillHovered : ids::fill, true));
    // A corner size of half the height rounds the ends fully: a 44 px tall button gets 22 px
    // corners.
    g.fillRoundedRectangle (bounds.toFloat(), (float) getHeight() * 0.5f);

    g.setFont (QuicksandBold.withPointHeight (11.0f));
    g.setColour (findColour (hovered ? ids::textHovered : ids::text, true));
    // The public text member is drawn, not the button's name, so an owner can change the caption
    // alone.
    g.drawText (text, bounds, juce::Justification::centred, true);
}
} // namespace quendril
