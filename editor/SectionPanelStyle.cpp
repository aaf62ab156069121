/*
 * Static helpers that give a section panel's widgets their icons and accent colours, and that wire
 * its power switch. A panel calls the setUp functions once while it builds itself. It calls
 * connectPowerSwitch after its children are added, because applyPower walks the children present
 * at that moment. paintMixLockPlate is called from the panel's own paint, beneath the lock.
 */
#include "editor/SectionPanelStyle.h"

#include "QuendrilData.h"
#include "editor/PanelColours.h"
#include "toolkit/ColourIds.h"

using namespace quendril;

void SectionPanelStyle::setUpTitle (QuendrilSectionLabel& title, const juce::String& text)
{
    title.setText (text, juce::dontSendNotification);
    title.setJustificationType (juce::Justification::centred);
    title.setInterceptsMouseClicks (false, false);
}

void SectionPanelStyle::setUpPowerSwitch (IconToggleButton& powerSwitch, const void* iconData, size_t iconSize,
                                          juce::Colour accent)
{
    powerSwitch.icon = juce::Drawable::createFromImageData (iconData, iconSize);
    powerSwitch.setColour (ColourIds::IconToggle::iconOn, accent);
    powerSwitch.setColour (ColourIds::IconToggle::iconOnHovered, accent.withMultipliedBrightness (1.2f));
}

void SectionPanelStyle::setUpMixLock (IconToggleButton& mixLock, juce::Colour accent)
{
    mixLock.icon = juce::Drawable::createFromImageData (QuendrilData::drywet_lock_svg,
                                                        (size_t) QuendrilData::drywet_lock_svgSize);
    mixLock.setColour (ColourIds::IconToggle::iconOn, accent);
    // Off is half-transparent (0x80) and both hover states are three-quarters (0xbf), so hovering
    // brightens the off icon and dims the on one.
    mixLock.setColour (ColourIds::IconToggle::iconOnHovered, accent.withAlpha ((juce::uint8) 0xbf));
    mixLock.setColour (ColourIds::IconToggle::iconOff, accent.withAlpha ((juce::uint8) 0x80));
    mixLock.setColour (ColourIds::IconToggle::iconOffHovered, accent.withAlpha ((juce::uint8) 0xbf));
}

void SectionPanelStyle::setUpKnob (QuendrilRotarySlider& knob, juce::Colour accent)
{
    knob.setColour (juce::Slider::rotarySliderFillColourId, accent);
}

void SectionPanelStyle::setUpResetToggle (ResetToggleButton& toggle, juce::Colour accent)
{
    toggle.setColour (ColourIds::ResetToggle::ring, accent);
    toggle.setColour (ColourIds::ResetToggle::dotOnHovered, accent.withMultipliedBrightness (1.3f));
}

void SectionPanelStyle::connectPowerSwitch (juce::Component& panel, juce::Button& powerSwitch)
{
    // The lambda holds references to both objects, so the panel and the switch must outlive this
    // callback. onStateChange also fires on hover and press, which reruns applyPower with the same
    // result.
    powerSwitch.onStateChange = [&panel, &powerSwitch] { applyPower (panel, powerSwitch); };
    applyPower (panel, powerSwitch);
}

void SectionPanelStyle::applyPower (juce::Component& panel, juce::Button& powerSwitch)
{
    // Children added after this call are not touched until the switch's state next changes.
    const bool on = powerSwitch.getToggleState();
    // A copy: enabling a child may run code that adds or removes children.
    const auto children = panel.getChildren();
    // The switch itself stays enabled so it can turn the panel back on.
    for (auto* child : children)
        if (child != &powerSwitch)
            child->setEnabled (on);
}

void SectionPanelStyle::paintMixLockPlate (juce::Graphics& g, const juce::Component& mixLock)
{
    g.setColour (PanelColours::plate);
    // The plate is expanded by 2 px on each side: a 20x20 lock gets a 24x24 plate with 4 px
    // corners.
    g.fillRoundedRectangle (mixLock.getBounds().expanded (2).toFloat(), 4.0f);
}
