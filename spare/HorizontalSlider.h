#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/parameters/ParameterManager.h"
#include "spare/ControlAttachedLabelEmitter.h"

#include <memory>

namespace quendril
{
class SliderAttachment;

/** A horizontal slider bound to one parameter that broadcasts the parameter's value text to its
    attached labels while the pointer is over it. A disabled slider is drawn at half opacity and
    neither starts nor ends showing its value. With an empty identifier it binds to nothing and
    broadcasts no value text. Message thread only. */
class HorizontalSlider : public juce::Slider,
                         public ControlAttachedLabelEmitter
{
public:
    /** An identifier the registry does not declare throws std::out_of_range here, so a value
        change never meets it inside a JUCE callback. */
    HorizontalSlider (ParameterManager& manager, const juce::String& paramID,
                      float holdTime = 1500.0f, juce::String fallbackText = {});
    ~HorizontalSlider() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged() override;

private:
    ParameterManager& paramManager;
    const juce::String paramID;
    std::unique_ptr<SliderAttachment> attachment;
    juce::LookAndFeel_V4 lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalSlider)
};
} // namespace quendril
