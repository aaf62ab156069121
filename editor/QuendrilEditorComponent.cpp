/*
 * Builds the whole interface and lays it out at fixed design coordinates. The constructor adds
 * children in stacking order, wires the preset arrows and save icon to the preset manager, and
 * ties the power switch to the bypass overlay and the preset browser. The browser, its closer and
 * the overlay start hidden; both the closer and the power switch hide the browser.
 */
#include "editor/QuendrilEditorComponent.h"

#include "BinaryData.h"
#include "engine/PluginProcessor.h"

namespace
{
// Parses embedded SVG data into a drawable; JUCE returns null for data it cannot read.
std::unique_ptr<juce::Drawable> drawableFrom (const char* data, int size)
{
    return juce::Drawable::createFromImageData (data, (size_t) size);
}
} // namespace

// Members are built in declaration order, so the manager pointer, the browser and the closer all
// exist before the preset bar receives them.
QuendrilEditorComponent::QuendrilEditorComponent (QuendrilAudioProcessor& p)
    : processor (p),
      presetManager (&p.getPresetManager()),
      presetWindow (*presetManager),
      presetCombo (*presetManager, presetWindow, windowCloser),
      saveWindow (p),
      powerButton (p.getParameterManager(), p.getDeclaration ("power").id, "power"),
      prePostSlider (p.getParameterManager(), p.getDeclaration ("pre_post_sequencer").id),
      inputComponent (p, p.getDeclaration ("input_gain").id, 0),
      outputComponent (p, p.getDeclaration ("output_gain").id, 1),
      rhythmSection (p),
      masterSection (p),
      sequencerSection (p),
      distortionSection (p),
      delaySection (p),
      reverbSection (p),
      filterSection (p)
{
    setWantsKeyboardFocus (true);

    // Children stack in add order: the Pre/Post selector at (83, 210) lies inside the sequencer
    // panel (x 70..1180, y 200..340) and is added after it, so it sits on top.
    for (auto* section : std::initializer_list<juce::Component*> { &rhythmSection, &masterSection, &sequencerSection, &distortionSection, &delaySection, &reverbSection, &filterSection, &inputComponent, &outputComponent })
        addAndMakeVisible (section);
    addAndMakeVisible (prePostSlider);

    companyLogo.drawable = drawableFrom (BinaryData::company_logo_svg, BinaryData::company_logo_svgSize);
    addAndMakeVisible (companyLogo);
    pluginLogo.drawable = drawableFrom (BinaryData::plugin_logo_svg, BinaryData::plugin_logo_svgSize);
    addAndMakeVisible (pluginLogo);

    addAndMakeVisible (presetCombo);
    addAndMakeVisible (previousPresetButton);
    previousPresetButton.onClick = [this] { presetManager->incrementPreset (false); };
    addAndMakeVisible (nextPresetButton);
    nextPresetButton.onClick = [this] { presetManager->incrementPreset (true); };
    addChildComponent (presetWindow);
    addAndMakeVisible (saveButton);
    saveButton.onClick = [this] { presetManager->savePreset (juce::File()); };

    addChildComponent (windowCloser);
    windowCloser.onClose = [this] {
        if (presetWindow.isVisible())
            presetWindow.setVisible (false);
    };

    addChildComponent (bypassComponent);
    addAndMakeVisible (powerButton);
    powerButton.onStateChange = [this] { bypassComponent.setVisible (! powerButton.getToggleState()); };
    // Any change of the power, also one from the host, closes the browser.
    powerButton.onClick = [this] {
        if (presetWindow.isVisible())
            presetWindow.setVisible (false);
    };
    // Run once by hand so the overlay matches the power state the switch already showed before
    // this callback existed.
    powerButton.onStateChange();
}

QuendrilEditorComponent::~QuendrilEditorComponent() = default;

void QuendrilEditorComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // The overlay and the browser closer cover the full design area; the arrows at x 399 and 969
    // sit inside the preset bar's span of 390..990.
    bypassComponent.setBounds (0, 0, w, h);
    powerButton.setBounds (12, 25, 48, 48);
    presetCombo.setBounds (390, 35, 600, 29);
    previousPresetButton.setBounds (399, 39, 13, 20);
    nextPresetButton.setBounds (969, 39, 13, 20);
    presetWindow.setBounds (390, 69, 600, 450);
    windowCloser.setBounds (0, 0, w, h);
    saveButton.setBounds (928, 41, 24, 17);
    pluginLogo.setBounds (72, 27, 236, 44);
    companyLogo.setBounds (1062, 27, 117, 44);
    prePostSlider.setBounds (83, 210, 32, 20);
    rhythmSection.setBounds (70, 110, 695, 80);
    masterSection.setBounds (773, 110, 407, 80);
    sequencerSection.setBounds (70, 200, 1110, 140);
    distortionSection.setBounds (70, 350, 270, 390);
    delaySection.setBounds (350, 350, 550, 190);
    reverbSection.setBounds (350, 550, 550, 190);
    filterSection.setBounds (910, 350, 270, 390);
    inputComponent.setBounds (10, 110, 50, 630);
    outputComponent.setBounds (1191, 110, 50, 630);
}
