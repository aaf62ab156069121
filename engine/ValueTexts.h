#pragma once

#include <juce_core/juce_core.h>

#include "framework/parameters/ParameterManager.h"

/** The plug-in's own value texts, and a parser for the frequency texts so host text entry reads
    back what the plug-in writes ("5.0 kHz" is 5000 Hz). */
namespace ValueTexts
{
using ParamData = quendril::ParameterManager::ParamData;

/** The value truncated toward zero followed by the declaration's label: "10 %". */
std::function<juce::String (float, int)> integerWithLabel (const ParamData& origin);

/** "999 Hz", "1.0 kHz". */
juce::String frequency (float value, int maximumLength);

/** Reads "440 Hz", "5.0 kHz", "5k", "12000" back into hertz. */
float frequencyFromText (const juce::String& text);

/** "1 step", "16 steps". */
juce::String steps (float value, int maximumLength);

/** "On" above 0.5, otherwise "Off". */
juce::String onOff (float value, int maximumLength);
} // namespace ValueTexts
