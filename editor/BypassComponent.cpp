/*
 * Paints the veil as a half-transparent black rounded rectangle.
 */
#include "editor/BypassComponent.h"

void BypassComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0x80000000));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
}
