/*
 * Builds the master panel: width and mix knobs, the mix lock, and solo and limiter toggles each
 * captioned beneath, all bound to processor parameters by name and styled in the master accent.
 * The layout is fixed; caption boxes are derived from the toggles' bounds, so each toggle must be
 * placed before its caption.
 */
#include "editor/QuendrilMasterSecComponent.h"

#include "editor/PanelColours.h"
#include "editor/SectionPanelStyle.h"

namespace
{
void setUpCaption (juce::Label& caption, const juce::String& text)
{
    caption.setText (text, juce::dontSendNotification);
    caption.setFont (juce::Font (14.0f));
    caption.setJustificationType (juce::Justification::centred);
    // The caption overlaps the toggle's lower part, so it must let clicks through to it.
    caption.setInterceptsMouseClicks (false, false);
}

/** A caption's box: the toggle's bounds grown by 12 and moved down by 27, so its text sits
    centred under the toggle. */
juce::Rectangle<int> captionBoxUnder (const juce::Component& toggle)
{
    // Example: the solo toggle at (305, 27, 26, 26) grows to (293, 15, 50, 50) and moves down to
    // (293, 42, 50, 50).
    return toggle.getBounds().expanded (12).translated (0, 27);
}
} // namespace

QuendrilMasterSecComponent::QuendrilMasterSecComponent (QuendrilAudioProcessor& p)
    : processor (p),
      widthKnob ("Width", processor.getParameterManager(), processor.getDeclaration ("master_width").id),
      mixKnob ("Mix", processor.getParameterManager(), processor.getDeclaration ("master_mix").id),
      mixLockToggle (processor.getParameterManager(), processor.getDeclaration ("master_mix_lock").id),
      soloToggle (processor.getParameterManager(), processor.getDeclaration ("master_wet_solo").id),
      limiterToggle (processor.getParameterManager(), processor.getDeclaration ("master_limiter").id)
{
    const auto accent = PanelColours::masterAccent;

    SectionPanelStyle::setUpTitle (sectionLabel, "Master");
    addAndMakeVisible (sectionLabel);

    for (auto* knob : { &widthKnob, &mixKnob })
    {
        SectionPanelStyle::setUpKnob (*knob, accent);
        addAndMakeVisible (*knob);
    }

    SectionPanelStyle::setUpMixLock (mixLockToggle, accent);
    addAndMakeVisible (mixLockToggle);

    SectionPanelStyle::setUpResetToggle (soloToggle, accent);
    addAndMakeVisible (soloToggle);
    setUpCaption (soloLabel, "Solo");
    addAndMakeVisible (soloLabel);

    SectionPanelStyle::setUpResetToggle (limiterToggle, accent);
    addAndMakeVisible (limiterToggle);
    setUpCaption (limiterLabel, "Limiter");
    addAndMakeVisible (limiterLabel);
}

QuendrilMasterSecComponent::~QuendrilMasterSecComponent() = default;

void QuendrilMasterSecComponent::paint (juce::Graphics& g)
{
    // Only the plate behind the mix lock is painted here; the knobs, toggles and labels draw
    // themselves.
    SectionPanelStyle::paintMixLockPlate (g, mixLockToggle);
}

void QuendrilMasterSecComponent::resized()
{
    // Coordinates are in the panel's own space; the knobs start at y -1 and are 82 high.
    sectionLabel.setBounds (12, 25, 95, 29);
    widthKnob.setBounds (113, -1, 62, 82);
    mixKnob.setBounds (186, -1, 62, 82);
    mixLockToggle.setBounds (255, 29, 23, 23);
    soloToggle.setBounds (305, 27, 26, 26);
    soloLabel.setBounds (captionBoxUnder (soloToggle));
    limiterToggle.setBounds (357, 27, 26, 26);
    limiterLabel.setBounds (captionBoxUnder (limiterToggle));
}
