/*
 * Paints a bound on/off switch as a rounded box with a caption. Every colour comes from its
 * parent, or from itself when it has none, and the text colour is chosen from the on state and
 * hovering.
 */
#include "toolkit/TextToggleButton.h"

#include "toolkit/ColourIds.h"
#include "toolkit/Fonts.h"
#include "toolkit/ShowsOn.h"

namespace quendril
{
namespace
{
constexpr float cornerSize = 4.0f;
constexpr float textPointHeight = 10.0f;
} // namespace

TextToggleButton::TextToggleButton (ParameterManager& registry, juce::String id, juce::String caption)
    : paramManager (registry), paramID (std::move (id)), buttonText (std::move (caption))
{
    // An empty identifier leaves the toggle unbound, with no attachment.
    if (paramID.isNotEmpty())
        attachment = std::make_unique<ButtonAttachment> (paramManager, paramID, *this);
}

TextToggleButton::~TextToggleButton() = default;

void TextToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The parent decides the colours; a button on its own falls back to its own look-up.
    const juce::Component& colours = getParentComponent() != nullptr ? *getParentComponent() : *this;
    // One pixel inside the bounds on every side, shared by the box and the text.
    const auto area = getLocalBounds().reduced (1).toFloat();

    g.setColour (colours.findColour (quendril::ColourIds::TextToggle::background, true));
    g.fillRoundedRectangle (area, cornerSize);

    const auto hovered = isMouseOverOrDragging();
    // On means toggled on and enabled (showsOn), so a disabled switch that is on shows textOff or
    // textOffHovered.
    const auto textColour = showsOn (*this)
                              ? (hovered ? quendril::ColourIds::TextToggle::textOnHovered : quendril::ColourIds::TextToggle::textOn)
                              : (hovered ? quendril::ColourIds::TextToggle::textOffHovered : quendril::ColourIds::TextToggle::textOff);
    g.setColour (colours.findColour (textColour, true));
    g.setFont (InterBold.withPointHeight (textPointHeight));
    g.drawText (buttonText, area, juce::Justification::centred, true);
}
} // namespace quendril
