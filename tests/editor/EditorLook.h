#pragma once

#include <juce_graphics/juce_graphics.h>

/** What the whole editor shows where, in its 1250 x 750 design space: the points and colours that
    tell a render or a screenshot of it apart from a broken one. */
namespace EditorLook
{
inline const juce::Colour panel { 0xff252627 };
inline const juce::Colour stepColumn { 0xff31333a };
inline const juce::Colour plate { 0xff1c1d20 };

/** The power switch, which the bypass overlay leaves uncovered. */
inline const juce::Point<int> powerSwitch { 36, 49 };

/** The company logo's box in the header; its white lies between rows 30 and 68 of the design. */
inline const juce::Rectangle<int> companyLogo { 1062, 27, 117, 44 };
constexpr int logoWhiteTop = 30, logoWhiteBottom = 68;
} // namespace EditorLook
