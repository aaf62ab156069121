/*
 * Makes the texts hosts show for parameter values and reads frequency texts back, so a typed "5.0
 * kHz" or "5k" returns the 5000 Hz that frequency writes for it.
 */
#include "engine/ValueTexts.h"

namespace ValueTexts
{
std::function<juce::String (float, int)> integerWithLabel (const ParamData& origin)
{
    // The label is read when the text is made, from the processor's own declaration.
    const auto* declaration = &origin;
    // The lambda keeps only the declaration's address, so that declaration must outlive the
    // returned function.
    return [declaration] (float value, int) { return juce::String ((int) value) + declaration->label; };
}

juce::String frequency (float value, int)
{
    if (value >= 1000.0f)
        return juce::String (value / 1000.0f, 1) + " kHz";
    // The cast truncates, so 999.9 shows as "999 Hz" while 1000 shows as "1.0 kHz".
    return juce::String ((int) value) + " Hz";
}

float frequencyFromText (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto number = trimmed.getFloatValue();
    // "5.0 kHz" keeps "kHz", which becomes "khz" and multiplies 5 by 1000; "12000" keeps nothing
    // and stays 12000.
    const auto unit = trimmed.retainCharacters ("kKhHzZ").toLowerCase();
    return unit.startsWith ("k") ? number * 1000.0f : number;
}

juce::String steps (float value, int)
{
    return juce::String ((int) value) + (value > 1.0f ? " steps" : " step");
}

juce::String onOff (float value, int)
{
    return value > 0.5f ? "On" : "Off";
}
} // namespace ValueTexts
