#pragma once

#include <juce_graphics/juce_graphics.h>

/** Colours the section panels share: each panel's accent for its knobs, toggles and icons, and
    the dark plate behind controls. */
namespace PanelColours
{
/** The rhythm panel and the sequencer's step columns. */
inline const juce::Colour rhythmAccent { 0xFF28E159 };
/** The master panel and the input/output panels. */
inline const juce::Colour masterAccent { 0xFFF9ED80 };
inline const juce::Colour distortionAccent { 0xFFFF7C73 };
inline const juce::Colour delayAccent { 0xFFEDAA2C };
inline const juce::Colour reverbAccent { 0xFF4CCAF0 };
inline const juce::Colour filterAccent { 0xFFFF5454 };
inline const juce::Colour plate { 0xFF1C1D20 };
} // namespace PanelColours
