#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the round toggles (power, reset, value meter) share: the square they draw in, the ring's
    stroke, the knob cap image and the dot in its middle. */
namespace quendril::RoundToggleParts
{
/** The largest square centred in the bounds reduced by 5 px on every side (empty below 10 px). */
juce::Rectangle<float> square (juce::Rectangle<int> bounds);

/** How a ring is stroked: 7 px wide, mitered, with butt ends. */
juce::PathStrokeType ringStroke();

/** The knob cap image, fully opaque whatever the context's opacity, fitted into the square. */
void drawCap (juce::Graphics& g, juce::Rectangle<float> square);

/** The dot over the cap: the square reduced by 0.26 of its side on every side. */
juce::Rectangle<float> dot (juce::Rectangle<float> square);
} // namespace quendril::RoundToggleParts
