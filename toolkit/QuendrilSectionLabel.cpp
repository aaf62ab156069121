#include "toolkit/QuendrilSectionLabel.h"

#include "toolkit/Fonts.h"

namespace quendril
{
QuendrilSectionLabel::QuendrilSectionLabel()
    : juce::Label (juce::String(), juce::String())
{
    auto font = InterBold;
    font.setHeight (28.0f);
    setFont (font);
}
} // namespace quendril
