/*
 * Gives a parameter declaration its default text conversions and builds logarithmic frequency
 * ranges that receive their start and end with every call. The default converters reach the label
 * and choices through the declaration's own address when called, so they follow later changes to
 * those fields.
 */
#include "framework/parameters/ParameterManager.h"

#include <climits>
#include <cmath>

namespace quendril
{
namespace
{
constexpr int valueTextDecimals = 1;

/** Reads text as C reads a decimal integer: leading white space, an optional sign, then digits up
    to the first other character; 0 without digits. Saturates instead of overflowing. */
int readLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;

    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    long long magnitude = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = juce::jmin ((long long) INT_MAX + 1, magnitude * 10 + (*p - '0'));

    const auto value = negative ? -magnitude : magnitude;
    return (int) juce::jlimit ((long long) INT_MIN, (long long) INT_MAX, value);
}

/** Position of a value on a logarithmic scale from start to end; anything not above start,
    NaN included, is the start. */
float logPosition (float start, float end, float value)
{
    if (! (value > start))
        return 0.0f;

    // From 20 to 20000, 632.5 lies at log2(31.6)/log2(1000), about 0.5; values above end give 1.
    return std::log2 (juce::jmin (value, end) / start) / std::log2 (end / start);
}

float logValue (float start, float end, float position)
{
    // Inverse of logPosition: position 0.5 over 20 to 20000 gives 20·√1000, about 632.5.
    return start * std::exp2 (position * std::log2 (end / start));
}
} // namespace

ParameterManager::ParamData::ParamData()
    : stringFromValue ([origin = this] (float value, int)
                       { return juce::String ((double) value, valueTextDecimals) + origin->label; }),
      valueFromString ([] (const juce::String& text) { return text.getFloatValue(); }),
      stringFromBool ([] (bool value, int) { return juce::String (value ? "On" : "Off"); }),
      boolFromString ([] (const juce::String& text)
                      { return text.equalsIgnoreCase ("On") || text.equalsIgnoreCase ("Y"); }),
      stringFromInt ([origin = this] (int value, int)
                     {
                         if (value < 0)
                             return juce::String();

                         // A negative index gives empty text; an index past the choices shows as
                         // its number.
                         return value < origin->choices.size() ? origin->choices[value] : juce::String (value);
                     }),
      intFromString ([origin = this] (const juce::String& text)
                     {
                         for (int i = 0; i < origin->choices.size(); ++i)
                             if (origin->choices[i].equalsIgnoreCase (text))
                                 return i;

                         // A choice name matches ignoring case; other text falls back to its
                         // leading integer: "3 steps" gives 3, "abc" gives 0.
                         return readLeadingInteger (text);
                     })
{
}

juce::NormalisableRange<float> ParameterManager::ParamData::generateFrequencyRange (float start, float end,
                                                                                   float lowestPosition,
                                                                                   float highestPosition)
{
    auto fromPosition = [] (float s, float e, float position) { return logValue (s, e, position); };
    auto toPosition = [] (float s, float e, float value) { return logPosition (s, e, value); };
    auto snapToLegal = [lowestPosition, highestPosition] (float s, float e, float value)
    {
        // Legal values are those whose position lies between lowestPosition and highestPosition; a
        // value outside moves to the nearer bound's frequency.
        auto position = logPosition (s, e, value);

        if (position < lowestPosition)
            position = lowestPosition;
        else if (position > highestPosition)
            position = highestPosition;

        return logValue (s, e, position);
    };

    return { start, end, std::move (fromPosition), std::move (toPosition), std::move (snapToLegal) };
}
} // namespace quendril
