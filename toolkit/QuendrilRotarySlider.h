#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/SliderAttachment.h"
#include "toolkit/DropShadow.h"
#include "toolkit/QuendrilLookAndFeel.h"

namespace quendril
{
/** The toolkit's knob, bound to one parameter of the registry for its whole life: a glowing ring
    over the rotary range, a value arc inside it, a light body with a soft shadow and a short dark
    pointer, and below the body a caption that becomes the parameter's value text while the mouse
    is over the knob or drags it.

    The owner gives it its accent colour as juce::Slider::rotarySliderFillColourId, set on the knob
    itself (parents are not asked). Dragging, the wheel, double-click and alt-click (the default)
    are JUCE's; the attachment turns them into values and change gestures. Message thread only. */
class QuendrilRotarySlider : public juce::Slider
{
public:
    /** Draws the knob it belongs to; other sliders get JUCE's drawing. */
    class RotarySliderLnf : public QuendrilLookAndFeel
    {
    public:
        RotarySliderLnf();
        ~RotarySliderLnf() override;

        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    private:
        /** Serves the ring, the centre tick and the value arc in turn, in the fill colour. */
        DropShadow glowShadow;
        DropShadow bodyShadow;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotarySliderLnf)
    };

    /** An identifier the registry does not declare throws std::out_of_range. */
    QuendrilRotarySlider (juce::String caption, ParameterManager& manager, juce::String const& paramID);
    ~QuendrilRotarySlider() override;

    /** Set by the owner after construction: the value arc then grows from twelve o'clock, and a
        tick marks the middle. */
    bool bipolar = false;

private:
    ParameterManager& paramManager;
    const juce::String caption;
    const juce::String paramID;
    SliderAttachment attachment;
    RotarySliderLnf lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilRotarySlider)
};
} // namespace quendril
