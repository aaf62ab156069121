#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/BypassComponent.h"
#include "editor/QuendrilDelaySecComponent.h"
#include "editor/QuendrilDistortionSecComponent.h"
#include "editor/QuendrilFilterSecComponent.h"
#include "editor/QuendrilInOutComponent.h"
#include "editor/QuendrilMasterSecComponent.h"
#include "editor/QuendrilReverbSecComponent.h"
#include "editor/QuendrilRhythmSecComponent.h"
#include "editor/QuendrilSequencerSecComponent.h"
#include "framework/presets/PresetManager.h"
#include "toolkit/ArrowButton.h"
#include "toolkit/PowerToggleButton.h"
#include "toolkit/PresetCombo.h"
#include "toolkit/PresetWindow.h"
#include "toolkit/QuendirlTextSlider.h"
#include "toolkit/QuendrilLogoComponent.h"
#include "toolkit/SaveButton.h"
#include "toolkit/SaveWindow.h"
#include "toolkit/WindowCloser.h"

class QuendrilAudioProcessor;

/** The whole interface in its 1250 x 750 design space: the header (power switch, logos, preset
    bar with its arrows, save icon and browser), the sequencer's Pre/Post selector and the
    section panels. The editor window shows it through a scale transform, so it is laid out
    once. Children stack in the order they are added; the bypass overlay lies above everything
    but the power switch while the power is off. Message thread only. */
class QuendrilEditorComponent : public juce::Component
{
public:
    static constexpr int designWidth = 1250;
    static constexpr int designHeight = 750;

    explicit QuendrilEditorComponent (QuendrilAudioProcessor& processor);
    ~QuendrilEditorComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

private:
    QuendrilAudioProcessor& processor;
    quendril::PresetManager* presetManager;
    // Built before the bar, which listens to both from its constructor on and lets go of them in
    // its destructor.
    quendril::PresetWindow presetWindow;
    quendril::WindowCloser windowCloser;
    quendril::PresetCombo presetCombo;
    quendril::ArrowButton previousPresetButton { false };
    quendril::ArrowButton nextPresetButton { true };
    quendril::SaveButton saveButton;
    // Built for the processor but never shown: the save icon goes through the library's dialog.
    quendril::SaveWindow saveWindow;
    BypassComponent bypassComponent;
    quendril::PowerToggleButton powerButton;
    quendril::QuendirlTextSlider prePostSlider;
    quendril::QuendrilLogoComponent pluginLogo;
    quendril::QuendrilLogoComponent companyLogo;
    QuendrilInOutComponent inputComponent;
    QuendrilInOutComponent outputComponent;
    QuendrilRhythmSecComponent rhythmSection;
    QuendrilMasterSecComponent masterSection;
    QuendrilSequencerSecComponent sequencerSection;
    QuendrilDistortionSecComponent distortionSection;
    QuendrilDelaySecComponent delaySection;
    QuendrilReverbSecComponent reverbSection;
    QuendrilFilterSecComponent filterSection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilEditorComponent)
};
