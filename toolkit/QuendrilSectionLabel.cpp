/*
 * Gives a title label its bold font; it starts with empty name and text.
 */
#include "toolkit/QuendrilSectionLabel.h"

#include "toolkit/Fonts.h"

namespace quendril
{
QuendrilSectionLabel::QuendrilSectionLabel()
    : juce::Label (juce::String(), juce::String())
{
    setFont (InterBold.withHeight (28.0f));
}
} // namespace quendril
