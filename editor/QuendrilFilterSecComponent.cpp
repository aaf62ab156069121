/*
 * Builds the filter panel and keeps each slope pair in step with its parameter. The constructor
 * binds the knobs and the hidden slope toggles to parameters, colours everything in the filter
 * accent, ties the power switch to applyPower and each pair to its bound toggle, then runs both
 * once. A click on a pair goes through chooseSlope into the bound toggle; a change of the bound
 * toggle goes through mirrorSlope back into the pair. The destructor clears these callbacks first.
 */
#include "editor/QuendrilFilterSecComponent.h"

#include "BinaryData.h"
#include "editor/PanelColours.h"
#include "engine/PluginProcessor.h"
#include "toolkit/ColourIds.h"
#include "toolkit/Fonts.h"

namespace
{
// Radio groups are looked up among the parent's children, so each pair needs its own id.
constexpr int loCutSlopeGroup = 1001;
constexpr int hiCutSlopeGroup = 1002;

// Section captions are drawn larger than the 12dB/24dB labels above the slope toggles.
constexpr float captionPointHeight = 16.0f;
constexpr float slopeLabelPointHeight = 12.0f;

// Maps a fixed parameter name to the id the processor declares for it.
juce::String idOf (const QuendrilAudioProcessor& processor, const char* parameter)
{
    return processor.getDeclaration (parameter).id;
}

void colourKnob (juce::Slider& knob)
{
    knob.setColour (juce::Slider::rotarySliderFillColourId, PanelColours::filterAccent);
}

// The hovered dot is the accent brightened by a factor of 1.3.
void colourSlopeToggle (juce::Button& toggle)
{
    toggle.setColour (quendril::ColourIds::ResetToggle::ring, PanelColours::filterAccent);
    toggle.setColour (quendril::ColourIds::ResetToggle::dotOnHovered, PanelColours::filterAccent.withMultipliedBrightness (1.3f));
}

// Labels ignore the mouse so clicks pass to whatever lies beneath them.
void showText (juce::Label& label, const juce::String& text, float pointHeight)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (quendril::InterLight.withPointHeight (pointHeight));
    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
}
} // namespace

// The 12dB and 24dB toggles get an empty parameter id, so they stay unbound and move only through
// the slope callbacks.
QuendrilFilterSecComponent::QuendrilFilterSecComponent (QuendrilAudioProcessor& p)
    : processor (p),
      powerToggle (p.getParameterManager(), idOf (p, "filter_power")),
      loCutFreqKnob ("Frequency", p.getParameterManager(), idOf (p, "filter_locut_freq")),
      loCutResKnob ("Resonance", p.getParameterManager(), idOf (p, "filter_locut_res")),
      loCutSlopeToggle (p.getParameterManager(), idOf (p, "filter_locut_slope")),
      loCut12Toggle (p.getParameterManager(), {}),
      loCut24Toggle (p.getParameterManager(), {}),
      hiCutFreqKnob ("Frequency", p.getParameterManager(), idOf (p, "filter_hicut_freq")),
      hiCutResKnob ("Resonance", p.getParameterManager(), idOf (p, "filter_hicut_res")),
      hiCutSlopeToggle (p.getParameterManager(), idOf (p, "filter_hicut_slope")),
      hiCut12Toggle (p.getParameterManager(), {}),
      hiCut24Toggle (p.getParameterManager(), {})
{
    sectionLabel.setText ("Filter", juce::dontSendNotification);
    sectionLabel.setJustificationType (juce::Justification::centred);
    sectionLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (sectionLabel);

    powerToggle.icon = juce::Drawable::createFromImageData (BinaryData::filter_icon_svg, BinaryData::filter_icon_svgSize);
    powerToggle.setColour (quendril::ColourIds::IconToggle::iconOn, PanelColours::filterAccent);
    powerToggle.setColour (quendril::ColourIds::IconToggle::iconOnHovered, PanelColours::filterAccent.withMultipliedBrightness (1.2f));
    addAndMakeVisible (powerToggle);
    // Runs whenever the switch's state changes, whatever changed it.
    powerToggle.onStateChange = [this] { applyPower(); };

    for (auto* knob : { &loCutFreqKnob, &loCutResKnob })
    {
        colourKnob (*knob);
        addAndMakeVisible (*knob);
    }

    addSlopePair (loCutSlopeToggle, loCut12Toggle, loCut24Toggle, loCutSlopeGroup);
    addSlopePair (hiCutSlopeToggle, hiCut12Toggle, hiCut24Toggle, hiCutSlopeGroup);

    for (auto* knob : { &hiCutFreqKnob, &hiCutResKnob })
    {
        colourKnob (*knob);
        addAndMakeVisible (*knob);
    }

    // Children so that the power switch disables them too; without bounds nobody sees or clicks them.
    for (auto* toggle : { &loCutSlopeToggle, &hiCutSlopeToggle })
    {
        colourSlopeToggle (*toggle);
        addAndMakeVisible (*toggle);
    }

    showText (loCutCaption, "Lo-Cut", captionPointHeight);
    showText (hiCutCaption, "Hi-Cut", captionPointHeight);
    showText (loCut12Label, "12dB", slopeLabelPointHeight);
    showText (loCut24Label, "24dB", slopeLabelPointHeight);
    showText (hiCut12Label, "12dB", slopeLabelPointHeight);
    showText (hiCut24Label, "24dB", slopeLabelPointHeight);
    for (auto* label : { &loCutCaption, &hiCutCaption, &loCut12Label, &loCut24Label, &hiCut12Label, &hiCut24Label })
        addAndMakeVisible (*label);

    // The attachments showed the parameters before these callbacks were installed.
    applyPower();
    mirrorSlope (loCutSlopeToggle, loCut12Toggle, loCut24Toggle);
    mirrorSlope (hiCutSlopeToggle, hiCut12Toggle, hiCut24Toggle);
}

QuendrilFilterSecComponent::~QuendrilFilterSecComponent()
{
    // The members go in reverse order; no callback may reach one already gone.
    powerToggle.onStateChange = nullptr;
    loCutSlopeToggle.onStateChange = nullptr;
    hiCutSlopeToggle.onStateChange = nullptr;
    loCut12Toggle.onClick = nullptr;
    hiCut12Toggle.onClick = nullptr;
}

// Only toggle12 carries onClick: the radio group turns it on or off whichever toggle of the pair
// the user picks, so its notification covers both choices. The lambdas capture the buttons rather
// than this and call static helpers.
void QuendrilFilterSecComponent::addSlopePair (juce::Button& slopeToggle, juce::Button& toggle12, juce::Button& toggle24, int radioGroup)
{
    for (auto* toggle : { &toggle12, &toggle24 })
    {
        colourSlopeToggle (*toggle);
        addAndMakeVisible (*toggle);
        toggle->setRadioGroupId (radioGroup);
    }
    slopeToggle.onStateChange = [&slopeToggle, &toggle12, &toggle24] { mirrorSlope (slopeToggle, toggle12, toggle24); };
    toggle12.onClick = [&toggle12, &slopeToggle] { chooseSlope (toggle12, slopeToggle); };
}

void QuendrilFilterSecComponent::applyPower()
{
    // Every other child follows the switch, including the labels and the sizeless bound slope
    // toggles; the switch itself stays enabled so it can turn the section back on.
    const auto on = powerToggle.getToggleState();
    // A copy: enabling a child may run code that changes the child list.
    const auto children = getChildren();
    for (auto* child : children)
        if (child != &powerToggle)
            child->setEnabled (on);
}

void QuendrilFilterSecComponent::mirrorSlope (const juce::Button& slopeToggle, juce::Button& toggle12, juce::Button& toggle24)
{
    // Example: with the bound toggle on (24dB), toggle12 is set off and toggle24 on; toggle12's
    // callback then writes true back to the bound toggle, which already holds it.
    const auto is24 = slopeToggle.getToggleState();
    // The notifications run the pair's choice, which hands back the state the bound toggle already has.
    toggle12.setToggleState (! is24, juce::sendNotification);
    toggle24.setToggleState (is24, juce::sendNotification);
}

// Example: the user picks 12dB, toggle12 turns on, and the bound toggle is set to false, the 12dB
// state.
void QuendrilFilterSecComponent::chooseSlope (const juce::Button& toggle12, juce::Button& slopeToggle)
{
    // The bound toggle's attachment turns the click notification into a write inside one gesture.
    slopeToggle.setToggleState (! toggle12.getToggleState(), juce::sendNotification);
}

// Nothing to paint; the children draw the whole panel.
void QuendrilFilterSecComponent::paint (juce::Graphics&) {}

void QuendrilFilterSecComponent::resized()
{
    sectionLabel.setBounds (93, 8, 84, 29);
    powerToggle.setBounds (8, 8, 25, 25);

    loCutFreqKnob.setBounds (30, 61, 75, 89);
    hiCutFreqKnob.setBounds (173, 61, 75, 89);
    loCutResKnob.setBounds (30, 191, 75, 89);
    hiCutResKnob.setBounds (173, 191, 75, 89);

    // Each slope label is centred over its toggle: label 17 + 56/2 = 45 equals toggle 32 + 26/2 =
    // 45, and likewise for the other three.
    loCut12Toggle.setBounds (32, 319, 26, 26);
    loCut12Label.setBounds (17, 304, 56, 16);
    loCut24Toggle.setBounds (73, 319, 26, 26);
    loCut24Label.setBounds (58, 304, 56, 16);
    hiCut12Toggle.setBounds (176, 319, 26, 26);
    hiCut12Label.setBounds (161, 304, 56, 16);
    hiCut24Toggle.setBounds (217, 319, 26, 26);
    hiCut24Label.setBounds (202, 304, 56, 16);

    // The captions share the bottom strip, each under its own half.
    const auto w = getWidth(), h = getHeight();
    // For the 270 x 390 panel: captionHeight is 35 and halfWidth 135, so Lo-Cut takes (0, 355,
    // 135, 35) and Hi-Cut starts at x 140 with width 135.
    const auto captionHeight = juce::jmin (35, h);
    const auto halfWidth = juce::jmin ((int) (0.5 * w), w);
    loCutCaption.setBounds (0, h - captionHeight, halfWidth, captionHeight);
    hiCutCaption.setBounds (halfWidth + 5, h - captionHeight, w - halfWidth, captionHeight);
}
