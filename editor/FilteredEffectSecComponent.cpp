/*
 * Builds one delay or reverb panel from a Section description. The constructor looks up each
 * parameter by the section's prefix, binds every control to the processor's parameter manager,
 * styles it with the section's accent, and wires the power switch last. The paint and resized
 * methods then draw the mix-lock plate and place the controls at fixed spots in the 550 x 190
 * layout.
 */
#include "editor/FilteredEffectSecComponent.h"

#include "editor/PanelColours.h"
#include "editor/SectionPanelStyle.h"
#include "toolkit/ColourIds.h"

namespace
{
// Looks up the declaration named prefix plus suffix; a prefix "x" with "_power" gives "x_power".
const juce::String& idOf (QuendrilAudioProcessor& processor, const juce::String& prefix, const char* suffix)
{
    return processor.getDeclaration (prefix + suffix).id;
}
} // namespace

FilteredEffectSecComponent::FilteredEffectSecComponent (QuendrilAudioProcessor& p, const Section& section)
    : processor (p),
      powerToggle (processor.getParameterManager(), idOf (processor, section.prefix, "_power")),
      filterRangeSlider ("Filter", processor.getDeclaration (section.prefix + "_freq_end"), loCutLabel,
                         processor.getDeclaration (section.prefix + "_freq_start"), hiCutLabel,
                         processor.getParameterManager()),
      mixLockToggle (processor.getParameterManager(), idOf (processor, section.prefix, "_mix_lock"))
{
    const auto accent = section.accent;

    SectionPanelStyle::setUpTitle (sectionLabel, section.title);
    addAndMakeVisible (sectionLabel);

    SectionPanelStyle::setUpPowerSwitch (powerToggle, section.iconData, section.iconSize, accent);
    addAndMakeVisible (powerToggle);

    // One rotary slider per entry, in the Section's left-to-right order; the OwnedArray owns and
    // deletes them.
    for (const auto& knob : section.knobs)
    {
        auto* slider = knobs.add (std::make_unique<quendril::QuendrilRotarySlider> (
            knob.caption, processor.getParameterManager(), processor.getDeclaration (knob.paramID).id));
        SectionPanelStyle::setUpKnob (*slider, accent);
        addAndMakeVisible (slider);
    }

    SectionPanelStyle::setUpMixLock (mixLockToggle, accent);
    addAndMakeVisible (mixLockToggle);

    addAndMakeVisible (filterRangeSlider);
    filterRangeSlider.setColour (quendril::ColourIds::TwoHandleSlider::groove, PanelColours::plate);
    filterRangeSlider.setColour (quendril::ColourIds::TwoHandleSlider::handle, accent);
    filterRangeSlider.setColour (quendril::ColourIds::TwoHandleSlider::rangeBar, accent);

    addAndMakeVisible (loCutLabel);
    addAndMakeVisible (hiCutLabel);

    SectionPanelStyle::connectPowerSwitch (*this, powerToggle);
}

FilteredEffectSecComponent::~FilteredEffectSecComponent()
{
    // The power toggle outlives this body, so its callback is cleared here to keep a state change
    // during teardown from calling back into this panel.
    powerToggle.onStateChange = nullptr;
}

void FilteredEffectSecComponent::paint (juce::Graphics& g)
{
    SectionPanelStyle::paintMixLockPlate (g, mixLockToggle);
}

void FilteredEffectSecComponent::resized()
{
    powerToggle.setBounds (8, 8, 25, 25);
    sectionLabel.setBounds (233, 8, 84, 29);

    // Indexed up to knobs.size(), which is numKnobs because the Section's array holds exactly that
    // many knobs.
    static constexpr int knobX[numKnobs] = { 30, 134, 239, 344, 449 };
    for (int i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (knobX[i], 55, 75, 89);

    // The last knob spans 449 to 524, so the lock overlaps its top right corner.
    mixLockToggle.setBounds (522, 49, 20, 18);
    filterRangeSlider.setBounds (185, 158, 175, 18);
    // The labels flank the slider: Lo Cut ends at 186 against the slider's left edge at 185, and
    // Hi Cut starts at 359 where the slider ends at 360.
    loCutLabel.setBounds (136, 156, 50, 20);
    hiCutLabel.setBounds (359, 156, 50, 20);
}
