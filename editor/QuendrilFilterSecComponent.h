#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "toolkit/IconToggleButton.h"
#include "toolkit/QuendrilRotarySlider.h"
#include "toolkit/QuendrilSectionLabel.h"
#include "toolkit/ResetToggleButton.h"

class QuendrilAudioProcessor;

/** The low-cut and high-cut filters' panel: a frequency and a resonance knob per filter, a
    12dB/24dB pair per filter, and the section's power switch, which enables or disables every
    other control. Each pair is a radio group of two unbound toggles that mirror a third toggle,
    bound to the slope parameter and never shown (it has no size); the user clicks the pair, the
    host moves the bound toggle, and each side follows the other. Message thread only. */
class QuendrilFilterSecComponent : public juce::Component
{
public:
    explicit QuendrilFilterSecComponent (QuendrilAudioProcessor& processor);
    ~QuendrilFilterSecComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /** Shows the pair as a radio group and ties it to the bound toggle both ways. */
    void addSlopePair (juce::Button& slopeToggle, juce::Button& toggle12, juce::Button& toggle24, int radioGroup);
    void applyPower();
    /** Turns the visible pair to the bound toggle's state (on = 24dB). */
    static void mirrorSlope (const juce::Button& slopeToggle, juce::Button& toggle12, juce::Button& toggle24);
    /** Hands the pair's choice, read from its 12dB toggle, to the bound toggle. */
    static void chooseSlope (const juce::Button& toggle12, juce::Button& slopeToggle);

    QuendrilAudioProcessor& processor;

    quendril::IconToggleButton powerToggle;
    quendril::QuendrilSectionLabel sectionLabel;
    juce::Label loCutCaption;
    juce::Label hiCutCaption;
    juce::Label loCut12Label;
    juce::Label loCut24Label;
    juce::Label hiCut12Label;
    juce::Label hiCut24Label;
    quendril::QuendrilRotarySlider loCutFreqKnob;
    quendril::QuendrilRotarySlider loCutResKnob;
    quendril::ResetToggleButton loCutSlopeToggle;
    quendril::ResetToggleButton loCut12Toggle;
    quendril::ResetToggleButton loCut24Toggle;
    quendril::QuendrilRotarySlider hiCutFreqKnob;
    quendril::QuendrilRotarySlider hiCutResKnob;
    quendril::ResetToggleButton hiCutSlopeToggle;
    quendril::ResetToggleButton hiCut12Toggle;
    quendril::ResetToggleButton hiCut24Toggle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilFilterSecComponent)
};
