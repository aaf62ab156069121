#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/SliderAttachment.h"

namespace quendril
{
/** A small dark box showing a stepped parameter's value as text (a choice's text), that steps
    the parameter to its next value, wrapping round to the first, each time a press on it is
    released, wherever the mouse then is. It does not drag, and a double-click is just its two
    releases; the mouse wheel moves it as any slider. A disabled box does not step.

    The box colour (ColourIds::TextSlider::box) is looked up on the box, the text colours on its
    parent (both with inheritance), so a panel colours the text of all its boxes at once; a box
    with no parent asks itself. Message thread only. */
class QuendirlTextSlider : public juce::Slider
{
public:
    /** An identifier the registry does not declare throws std::out_of_range. */
    QuendirlTextSlider (ParameterManager& manager, juce::String const& paramID);
    ~QuendirlTextSlider() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    void stepToNextValue();
    juce::Colour findTextColour() const;

    ParameterManager& paramManager;
    const juce::String paramID;
    SliderAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendirlTextSlider)
};
} // namespace quendril
