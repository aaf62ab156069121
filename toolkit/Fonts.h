#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quendril
{
/** The framework's typefaces, made from the embedded font data when the plug-in is loaded, at
    JUCE's default height. Widgets take copies and set their own height. */
extern const juce::Font InterLight;
extern const juce::Font InterLightItalic;
extern const juce::Font InterBold;
extern const juce::Font InterSemiBold;
extern const juce::Font QuicksandLight;
extern const juce::Font QuicksandRegular;
extern const juce::Font QuicksandMedium;
extern const juce::Font QuicksandSemiBold;
extern const juce::Font QuicksandBold;
} // namespace quendril
