#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quendril
{
/** The toolkit's base look-and-feel: JUCE's V4 look with the palette of the toolkit's colour
    identifiers (ColourIds.h). It draws nothing itself. The editor's look-and-feel and the widgets'
    inner look-and-feels derive from it, so each instance carries its own copy of the palette. */
class QuendrilLookAndFeel : public juce::LookAndFeel_V4
{
public:
    QuendrilLookAndFeel();
    ~QuendrilLookAndFeel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilLookAndFeel)
};
} // namespace quendril
