/*
 * Builds and lays out the distortion panel. The constructor binds each control to a processor
 * parameter looked up by name, styles it with the shared section helpers in the distortion accent,
 * and adds it as a child; the power switch is wired up last. Painting draws only the plate behind
 * the mix lock, and the children draw themselves. The destructor clears the power switch's
 * callback before the members go.
 */
#include "editor/QuendrilDistortionSecComponent.h"

#include "BinaryData.h"
#include "editor/PanelColours.h"
#include "editor/SectionPanelStyle.h"
#include "toolkit/Fonts.h"

// processor is the first member, so the initializers that follow can already read it.
QuendrilDistortionSecComponent::QuendrilDistortionSecComponent (QuendrilAudioProcessor& p)
    : processor (p),
      powerToggle (processor.getParameterManager(), processor.getDeclaration ("distortion_power").id),
      driveKnob ("Drive", processor.getParameterManager(), processor.getDeclaration ("distortion_drive").id),
      gainKnob ("Gain", processor.getParameterManager(), processor.getDeclaration ("distortion_gain").id),
      mixKnob ("Mix", processor.getParameterManager(), processor.getDeclaration ("distortion_mix").id),
      mixLockToggle (processor.getParameterManager(), processor.getDeclaration ("distortion_mix_lock").id),
      typeSelector (processor.getParameterManager(), processor.getDeclaration ("distortion_type").id)
{
    const auto accent = PanelColours::distortionAccent;

    SectionPanelStyle::setUpTitle (sectionLabel, "Drive");
    addAndMakeVisible (sectionLabel);

    SectionPanelStyle::setUpPowerSwitch (powerToggle, BinaryData::distortion_icon_svg,
                                         (size_t) BinaryData::distortion_icon_svgSize, accent);
    addAndMakeVisible (powerToggle);

    for (auto* knob : { &driveKnob, &gainKnob, &mixKnob })
    {
        SectionPanelStyle::setUpKnob (*knob, accent);
        addAndMakeVisible (*knob);
    }
    // Gain cuts as well as boosts: its arc grows both ways from the top.
    gainKnob.bipolar = true;

    SectionPanelStyle::setUpMixLock (mixLockToggle, accent);
    addAndMakeVisible (mixLockToggle);

    typeLabel.setText ("Type", juce::dontSendNotification);
    typeLabel.setFont (quendril::InterLight.withPointHeight (12.0f));
    typeLabel.setJustificationType (juce::Justification::centred);
    typeLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (typeLabel);

    typeSelector.setStateLabel (0, "Deep");
    typeSelector.setStateLabel (1, "Plain");
    typeSelector.setStateLabel (2, "Crisp");
    addAndMakeVisible (typeSelector);

    // Last, so every control is already a child when the power switch's state is applied to the
    // section.
    SectionPanelStyle::connectPowerSwitch (*this, powerToggle);
}

QuendrilDistortionSecComponent::~QuendrilDistortionSecComponent()
{
    // Cleared so that a state change during member destruction cannot call into a half-destroyed
    // section.
    powerToggle.onStateChange = nullptr;
}

void QuendrilDistortionSecComponent::paint (juce::Graphics& g)
{
    SectionPanelStyle::paintMixLockPlate (g, mixLockToggle);
}

void QuendrilDistortionSecComponent::resized()
{
    // Fixed coordinates in the 270 x 390 design space; the mix lock (x 179..199, y 170..188)
    // overlaps the mix knob's top-right corner, since the knob ends at x 184 and starts at y 182.
    sectionLabel.setBounds (93, 8, 84, 29);
    powerToggle.setBounds (9, 8, 25, 28);
    driveKnob.setBounds (30, 61, 75, 89);
    gainKnob.setBounds (164, 61, 75, 89);
    mixKnob.setBounds (94, 182, 90, 104);
    mixLockToggle.setBounds (179, 170, 20, 18);
    typeLabel.setBounds (100, 356, 68, 15);
    typeSelector.setBounds (62, 310, 140, 40);
}
