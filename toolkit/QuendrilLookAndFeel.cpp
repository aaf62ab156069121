/*
 * Builds the toolkit's default palette: a few base colours, then one entry for each ColourIds id
 * of every widget group. Components read these through findColour, which falls back to the
 * look-and-feel when no component in their parent chain sets the id, so a panel can override any
 * single entry. Hovered and dimmed variants are derived from the base colours by alpha or
 * brightness. Subclasses, such as the name field's own look, inherit the whole table.
 */
#include "toolkit/QuendrilLookAndFeel.h"

#include "toolkit/ColourIds.h"

namespace quendril
{
QuendrilLookAndFeel::QuendrilLookAndFeel()
{
    using namespace ColourIds;
    namespace Colours = juce::Colours;

    const auto ink = juce::Colour::fromString ("#FF373942");
    const auto plate = juce::Colour::fromString ("#FF1C1D20");
    const auto dotOff = juce::Colour::fromString ("#FF2D2D2D");
    const auto green = juce::Colour::fromString ("FF28E159");
    // Hovered green is the same hue with brightness multiplied by 1.3.
    const auto hoveredGreen = green.withMultipliedBrightness (1.3f);
    // Alpha bytes out of 255: half is 128/255, about 0.5.
    const auto half = (juce::uint8) 0x80;
    // 191/255, about 0.75.
    const auto threeQuarters = (juce::uint8) 0xBF;
    // 76/255, about 0.3, used for the faintest text and icons.
    const auto dim = (juce::uint8) 0x4C;

    // Set in this order on purpose: a later setting of an identifier would replace an earlier one.
    setColour (ResizeCorner::grip, Colours::grey);
    setColour (PresetBar::nameField, Colours::white);
    setColour (PresetBar::presetName, ink);
    setColour (PresetBrowser::panel, Colours::white);
    setColour (PresetBrowser::scrollBarThumb, Colours::black);
    // Selected and hovered category text share white; the row font still tells them apart, bold
    // for selected only.
    setColour (CategoryList::selectedText, Colours::white);
    setColour (CategoryList::hoveredText, Colours::white);
    setColour (CategoryList::text, Colours::black);
    setColour (PresetList::selectedText, Colours::white);
    setColour (PresetList::text, Colours::black);
    setColour (ArrowButton::chevron, ink);
    // Hovered chevron is the same ink at half alpha, so it fades rather than changes hue.
    setColour (ArrowButton::chevronHovered, ink.withAlpha (half));
    setColour (SavePanel::background, Colours::white);
    setColour (SavePanel::caption, Colours::black);
    setColour (SaveButton::icon, ink);
    setColour (SaveButton::iconHovered, ink.withAlpha (half));
    setColour (PresetNameField::background, Colours::black);
    setColour (PresetNameField::outline, Colours::black);
    // A half-transparent white selection lets the white text stay readable on the black field.
    setColour (PresetNameField::highlight, Colours::white.withAlpha (half));
    setColour (PresetNameField::placeholder, Colours::white.withAlpha (threeQuarters));
    setColour (PresetNameField::text, Colours::white);
    setColour (PresetNameField::highlightedText, Colours::white);
    setColour (PresetNameField::caret, Colours::white);
    setColour (CancelButton::outline, Colours::black);
    setColour (CancelButton::outlineHovered, Colours::black.withAlpha (threeQuarters));
    setColour (CancelButton::text, Colours::black);
    setColour (CancelButton::textHovered, Colours::black.withAlpha (threeQuarters));
    setColour (SavePresetButton::fill, Colours::black);
    setColour (SavePresetButton::fillHovered, Colours::black.withAlpha (threeQuarters));
    setColour (SavePresetButton::text, Colours::white);
    setColour (SavePresetButton::textHovered, Colours::white.withAlpha (threeQuarters));
    // Power toggle colours are given directly as strings, not taken from the shared bases.
    setColour (PowerToggle::disc, juce::Colour::fromString ("#FF3A3D47"));
    setColour (PowerToggle::symbolOn, juce::Colour::fromString ("#FFF9ED80"));
    setColour (IconToggle::iconOn, Colours::white);
    setColour (IconToggle::iconOnHovered, Colours::white.withAlpha (half));
    setColour (IconToggle::iconOff, Colours::black.withAlpha (dim));
    setColour (IconToggle::iconOffHovered, Colours::darkgrey);
    setColour (ResetToggle::ring, Colours::white);
    setColour (ResetToggle::dotOnHovered, Colours::white.withAlpha (half));
    // ResetToggle and ValueMeterToggle share dotOff, so their off states match.
    setColour (ResetToggle::dotOff, dotOff);
    setColour (ResetToggle::dotOffHovered, Colours::black);
    setColour (ValueMeterToggle::ring, Colours::white);
    setColour (ValueMeterToggle::centreOnHovered, Colours::white.withAlpha (half));
    setColour (ValueMeterToggle::centreOff, dotOff);
    setColour (ValueMeterToggle::centreOffHovered, Colours::black);
    setColour (ClickThroughCombo::outlineAndBars, Colours::white);
    setColour (LevelMeter::frame, juce::Colour::fromString ("#FFFFFFFF"));
    setColour (LevelMeter::background, juce::Colour::fromString ("#FFFFFFFF"));
    // The text toggle's background and the text slider's box share plate, and both use green text,
    // so the two widgets look alike.
    setColour (TextToggle::background, plate);
    setColour (TextToggle::textOff, Colours::white.withAlpha (dim));
    setColour (TextToggle::textOffHovered, Colours::white.withAlpha (half));
    setColour (TextToggle::textOn, green);
    setColour (TextToggle::textOnHovered, hoveredGreen);
    setColour (TextSlider::box, plate);
    // Disabled slider text is dim white, rising to half alpha when hovered.
    setColour (TextSlider::textDisabled, Colours::white.withAlpha (dim));
    setColour (TextSlider::textDisabledHovered, Colours::white.withAlpha (half));
    setColour (TextSlider::text, green);
    setColour (TextSlider::textHovered, hoveredGreen);
    setColour (AttachedLabel::text, Colours::white);

    // Every meter gets its bar and clip colours from its owner; these only keep a bare meter
    // from looking up an identifier no palette holds.
    setColour (LevelMeter::bars, green);
    setColour (LevelMeter::clip, juce::Colour::fromString ("#FFFF5454"));
}

// Nothing to release: the colour table belongs to the base look-and-feel.
QuendrilLookAndFeel::~QuendrilLookAndFeel() = default;
} // namespace quendril
