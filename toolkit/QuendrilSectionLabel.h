#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quendril
{
/** The title of a section panel: a label in Inter Bold at height 28. The panel sets its text,
    colour and justification. */
class QuendrilSectionLabel : public juce::Label
{
public:
    QuendrilSectionLabel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilSectionLabel)
};
} // namespace quendril
