#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/ButtonAttachment.h"

#include <memory>

namespace quendril
{
/** An on/off switch drawn as an icon whose pure white takes the colour of its state
    (ColourIds::IconToggle, looked up on the button); other colours in the icon stay. Bound to a
    bool parameter unless the identifier is empty. */
class IconToggleButton : public juce::ToggleButton
{
public:
    /** An identifier that names no declared parameter throws std::out_of_range. */
    IconToggleButton (ParameterManager& registry, juce::String paramID);
    ~IconToggleButton() override;

    /** Drawn in white; assigned by the owner. Nothing is drawn while it is null. */
    std::unique_ptr<juce::Drawable> icon;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    ParameterManager& paramManager;
    const juce::String paramID;
    std::unique_ptr<ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconToggleButton)
};
} // namespace quendril
