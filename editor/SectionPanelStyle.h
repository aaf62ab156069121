#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "toolkit/IconToggleButton.h"
#include "toolkit/QuendrilRotarySlider.h"
#include "toolkit/QuendrilSectionLabel.h"
#include "toolkit/ResetToggleButton.h"

/** What the section panels share: how their widgets take the accent colour, the dark plate
    behind the mix lock, and the power switch that enables or disables everything else. */
class SectionPanelStyle
{
public:
    SectionPanelStyle() = delete;

    /** Title text, centred, letting clicks through to the panel. */
    static void setUpTitle (quendril::QuendrilSectionLabel& title, const juce::String& text);

    /** Gives the switch its icon (an image from the binary resources) and the accent colour while on. */
    static void setUpPowerSwitch (quendril::IconToggleButton& powerSwitch, const void* iconData, size_t iconSize,
                                  juce::Colour accent);

    /** The dry/wet lock icon, full accent while on, faded while off. */
    static void setUpMixLock (quendril::IconToggleButton& mixLock, juce::Colour accent);

    static void setUpKnob (quendril::QuendrilRotarySlider& knob, juce::Colour accent);
    static void setUpResetToggle (quendril::ResetToggleButton& toggle, juce::Colour accent);

    /** Makes the panel's switch enable or disable every other child of the panel, and applies it
        at once so the panel matches the parameter from the start. */
    static void connectPowerSwitch (juce::Component& panel, juce::Button& powerSwitch);

    /** Enables every child of the panel but the switch while it is on, disables them while off. */
    static void applyPower (juce::Component& panel, juce::Button& powerSwitch);

    /** The rounded dark plate just around the mix lock. */
    static void paintMixLockPlate (juce::Graphics& g, const juce::Component& mixLock);
};
