#pragma once

#include "toolkit/FloatBoundsComponent.h"

namespace quendril
{
/** One round handle of the two-handle range slider: a faint ring, the embedded knob cap and a
    coloured centre dot, drawn at its sub-pixel place. Its colour (ColourIds::TwoHandleSlider::
    handle) comes from its parent; it has no mouse handling of its own, its owner listens to it. */
class Handle : public FloatBoundsComponent
{
public:
    Handle() = default;
    ~Handle() override = default;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Handle)
};
} // namespace quendril
