/*
 * Paints an embedded drawing as a clickable icon, recoloured from the palette at each paint
 * according to hovering.
 */
#include "toolkit/SaveButton.h"

#include "QuendrilData.h"
#include "toolkit/ColourIds.h"

namespace quendril
{
SaveButton::SaveButton()
    : juce::Button ("Save"),
      icon (juce::Drawable::createFromImageData (QuendrilData::save_icon_svg, QuendrilData::save_icon_svgSize))
{
}

void SaveButton::paintButton (juce::Graphics& g, bool, bool)
{
    // When the drawing could not be built from the data, the button paints nothing but still
    // responds to clicks.
    if (icon == nullptr)
        return;

    const auto colour = findColour (isMouseOverOrDragging() ? ColourIds::SaveButton::iconHovered
                                                            : ColourIds::SaveButton::icon,
                                    true);

    // Recoloured on a copy, so the next paint starts from the white drawing again.
    const auto recoloured = icon->createCopy();
    recoloured->replaceColour (juce::Colours::white, colour);
    // Fitted into the whole bounds, centred, with its proportions kept.
    recoloured->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}
} // namespace quendril
