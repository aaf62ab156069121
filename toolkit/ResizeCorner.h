#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quendril
{
/** The editor window's resize grip: JUCE's corner resizer, drawn as the filled bottom-right half of
    its square (ColourIds::ResizeCorner::grip). */
class ResizeCorner : public juce::ResizableCornerComponent
{
public:
    ResizeCorner (juce::Component* componentToResize, juce::ComponentBoundsConstrainer* constrainer);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizeCorner)
};
} // namespace quendril
