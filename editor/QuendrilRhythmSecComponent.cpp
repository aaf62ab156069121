#include "editor/QuendrilRhythmSecComponent.h"

#include "editor/PanelColours.h"
#include "engine/PluginProcessor.h"

namespace
{
const juce::String& idOf (QuendrilAudioProcessor& processor, const char* name)
{
    return processor.getDeclaration (name).id;
}
} // namespace

QuendrilRhythmSecComponent::QuendrilRhythmSecComponent (QuendrilAudioProcessor& p)
    : processor (p),
      stepSizeSyncedKnob ("Step Size", p.getParameterManager(), idOf (p, "rhythm_step_size")),
      stepSizeFreeKnob ("Step Size", p.getParameterManager(), idOf (p, "rhythm_loop_size")),
      syncButton (p.getParameterManager(), idOf (p, "rhythm_loop_sync"), "Sync"),
      wrapKnob ("Wrap", p.getParameterManager(), idOf (p, "rhythm_wrap")),
      fadeInKnob ("Fade In", p.getParameterManager(), idOf (p, "rhythm_attack")),
      fadeOutKnob ("Fade Out", p.getParameterManager(), idOf (p, "rhythm_release")),
      skewKnob ("Skew", p.getParameterManager(), idOf (p, "rhythm_skew")),
      trimKnob ("Trim", p.getParameterManager(), idOf (p, "rhythm_trim")),
      trimMultiplierSlider (p.getParameterManager(), idOf (p, "rhythm_trim_mult"))
{
    sectionLabel.setText ("Rhythm", juce::dontSendNotification);
    sectionLabel.setJustificationType (juce::Justification::centred);
    sectionLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (sectionLabel);

    // Skew is centred: its arc grows from twelve o'clock.
    skewKnob.bipolar = true;
    for (auto* knob : { &stepSizeSyncedKnob, &stepSizeFreeKnob, &wrapKnob, &fadeInKnob, &fadeOutKnob, &skewKnob, &trimKnob })
    {
        knob->setColour (juce::Slider::rotarySliderFillColourId, PanelColours::rhythmAccent);
        addAndMakeVisible (*knob);
    }

    // Added after the knobs, so they lie above the corners they cover and take those clicks.
    addAndMakeVisible (syncButton);
    addAndMakeVisible (trimMultiplierSlider);

    // The attachment flips the toggle with a state notification for every new value, from a
    // click, the host or a preset, so this keeps the right knob in view.
    syncButton.onStateChange = [this] { showStepSizeKnobForSync(); };
    showStepSizeKnobForSync();
}

QuendrilRhythmSecComponent::~QuendrilRhythmSecComponent()
{
    syncButton.onStateChange = nullptr;
}

void QuendrilRhythmSecComponent::showStepSizeKnobForSync()
{
    const auto synced = syncButton.getToggleState();
    stepSizeSyncedKnob.setVisible (synced);
    stepSizeFreeKnob.setVisible (! synced);
}

void QuendrilRhythmSecComponent::resized()
{
    sectionLabel.setBounds (11, 25, 105, 32);
    stepSizeSyncedKnob.setBounds (122, -1, 62, 82);
    stepSizeFreeKnob.setBounds (122, -1, 62, 82);
    syncButton.setBounds (173, 2, 32, 20);
    wrapKnob.setBounds (221, -1, 62, 82);
    fadeInKnob.setBounds (320, -1, 62, 82);
    fadeOutKnob.setBounds (419, -1, 62, 82);
    skewKnob.setBounds (519, -1, 62, 82);
    trimKnob.setBounds (618, -1, 62, 82);
    trimMultiplierSlider.setBounds (668, 2, 25, 20);
}
