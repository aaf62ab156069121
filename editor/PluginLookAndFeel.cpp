/*
 * Fills the colour table once, at construction: light grey for the resize grip, and one dark ink
 * for the list texts, with its alpha lowered for plain and hovered text.
 */
#include "editor/PluginLookAndFeel.h"

#include "toolkit/ColourIds.h"

PluginLookAndFeel::PluginLookAndFeel()
{
    using namespace quendril::ColourIds;

    const auto ink = juce::Colour (0xff373942);

    setColour (ResizeCorner::grip, juce::Colour::fromString ("#FFCACACA"));
    setColour (CategoryList::selectedText, ink);
    setColour (CategoryList::hoveredText, juce::Colour (0x80373942));
    setColour (CategoryList::text, juce::Colour (0xb2373942));
    setColour (PresetList::selectedText, ink);
    setColour (PresetList::text, juce::Colour (0xb2373942));
}
