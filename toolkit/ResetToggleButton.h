#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/ButtonAttachment.h"
#include "toolkit/DropShadow.h"

#include <memory>

namespace quendril
{
/** A round on/off switch: a knob cap on a faint ring, with a dot in its middle that lights while
    on, the ring and the dot glowing in the ring colour beyond the button's bounds. Colours
    (ColourIds::ResetToggle) are looked up on the button. Bound to a bool parameter unless the
    identifier is empty. */
class ResetToggleButton : public juce::ToggleButton
{
public:
    /** An identifier that names no declared parameter throws std::out_of_range. */
    ResetToggleButton (ParameterManager& registry, juce::String paramID);
    ~ResetToggleButton() override;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    ParameterManager& paramManager;
    const juce::String paramID;
    std::unique_ptr<ButtonAttachment> attachment;
    /** The glow; its colour follows the ring colour at every paint. */
    DropShadow shadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResetToggleButton)
};
} // namespace quendril
