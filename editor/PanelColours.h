#pragma once

#include <juce_graphics/juce_graphics.h>

/** The section panels' accent colours, one per section for its knobs, toggles and icons, and the
    dark plate drawn behind some controls. */
namespace PanelColours
{
/** Also the step columns. */
inline const juce::Colour rhythm { 0xFF28E159 };
/** Also the input/output panels. */
inline const juce::Colour master { 0xFFF9ED80 };
inline const juce::Colour distortion { 0xFFFF7C73 };
inline const juce::Colour delay { 0xFFEDAA2C };
inline const juce::Colour reverb { 0xFF4CCAF0 };
inline const juce::Colour filter { 0xFFFF5454 };
inline const juce::Colour plate { 0xFF1C1D20 };
} // namespace PanelColours
