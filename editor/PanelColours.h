#pragma once

#include <juce_graphics/juce_graphics.h>

/** The accent colour of each section panel (its knobs, toggles and icons), and the dark plate
    behind controls. */
namespace PanelColours
{
const juce::Colour rhythm { 0xff28e159 };
const juce::Colour master { 0xfff9ed80 };
const juce::Colour distortion { 0xffff7c73 };
const juce::Colour delay { 0xffedaa2c };
const juce::Colour reverb { 0xff4ccaf0 };
const juce::Colour filter { 0xffff5454 };
const juce::Colour plate { 0xff1c1d20 };
} // namespace PanelColours
