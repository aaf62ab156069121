#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "spare/ControlAttachedLabelEmitter.h"

namespace quendril
{
/** Shows the last text its emitter broadcast, centred, in Quicksand Regular, in the colour
    ColourIds::AttachedLabel::text (its own or its look-and-feel's, never a parent's). It attaches
    to the emitter when built and detaches when destroyed; the emitter must outlive it. */
class SliderAttachedLabel : public juce::Component,
                            public ControlAttachedLabelEmitter::Listener
{
public:
    SliderAttachedLabel (ControlAttachedLabelEmitter& emitter, float fontHeight = 12.0f);
    ~SliderAttachedLabel() override;

    void paint (juce::Graphics& g) override;
    void attachedTextChanged (const juce::String& newText) override;

    const juce::String& getText() const noexcept { return text; }

private:
    ControlAttachedLabelEmitter& emitter;
    juce::String text;
    float fontHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderAttachedLabel)
};
} // namespace quendril
