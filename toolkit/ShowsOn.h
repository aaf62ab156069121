#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quendril
{
/** Whether a toggle is drawn as on: toggled on and enabled, with every parent. A toggle that is
    on but disabled looks exactly like one that is off. */
inline bool showsOn (const juce::Button& button)
{
    return button.getToggleState() && button.isEnabled();
}
} // namespace quendril
