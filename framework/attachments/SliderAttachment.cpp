#include "framework/attachments/SliderAttachment.h"

namespace quendril
{
namespace
{
using ParamData = ParameterManager::ParamData;
using Range = juce::NormalisableRange<float>;

/** A choice moves in whole steps through its choices. Fewer than two still get a span of one
    step, which the parameter clamps back: a slider asserts on a range that ends where it starts. */
Range choiceRange (const ParamData& d)
{
    return { 0.0f, (float) juce::jmax (1, d.choices.size() - 1), 1.0f };
}

/** Each conversion keeps its own copy of the parameter's range and gives it the slider's bounds
    at every call, so the slider's travel, skew and snapping are exactly the parameter's. */
juce::NormalisableRange<double> sliderRange (const Range& r)
{
    using Convert = float (Range::*) (float) const noexcept;
    auto through = [r] (Convert convert)
    {
        return [copy = r, convert] (double start, double end, double value) mutable
        {
            copy.start = (float) start;
            copy.end = (float) end;
            return (double) (copy.*convert) ((float) value);
        };
    };

    juce::NormalisableRange<double> range { (double) r.start, (double) r.end, through (&Range::convertFrom0to1),
                                            through (&Range::convertTo0to1), through (&Range::snapToLegalValue) };
    // Read by the slider only for its own number text and its drag granularity.
    range.interval = (double) r.interval;
    return range;
}
} // namespace

SliderAttachment::SliderAttachment (ParameterManager& managerToUse, const juce::String& id, juce::Slider& s)
    : manager (managerToUse), parameterID (id), slider (s),
      attachment (manager, id, [this] (float value)
                  {
                      // Restored, not cleared: a push may start inside another one.
                      const juce::ScopedValueSetter<bool> pushing (ignoreCallbacks, true);
                      slider.setValue ((double) value, juce::sendNotificationSync);
                  })
{
    const auto& declaration = manager.declarations.at (parameterID);

    installTextConversions (declaration);
    slider.setDoubleClickReturnValue (true, (double) declaration.defaultValue, juce::ModifierKeys::altModifier);
    installRange (declaration);

    attachment.parameterChanged (parameterID, attachment.getLastValue());
    slider.valueChanged();
    slider.addListener (this);
}

SliderAttachment::~SliderAttachment()
{
    slider.removeListener (this);
}

void SliderAttachment::installTextConversions (const ParamData& d)
{
    switch (d.type)
    {
        case ParamData::Float:
            slider.valueFromTextFunction = [f = d.valueFromString] (const juce::String& text) { return (double) f (text); };
            slider.textFromValueFunction = [f = d.stringFromValue] (double value) { return f ((float) value, 0); };
            break;

        case ParamData::Choice:
            slider.valueFromTextFunction = [f = d.intFromString] (const juce::String& text) { return (double) f (text); };
            slider.textFromValueFunction = [f = d.stringFromInt] (double value) { return f ((int) value, 0); };
            break;

        case ParamData::Bool:
            slider.valueFromTextFunction = [f = d.boolFromString] (const juce::String& text) { return f (text) ? 1.0 : 0.0; };
            slider.textFromValueFunction = [f = d.stringFromBool] (double value) { return f (value != 0.0, 0); };
            break;

        default: // an integer shows the slider's own number text
            break;
    }
}

void SliderAttachment::installRange (const ParamData& d)
{
    slider.setNormalisableRange (sliderRange (d.type == ParamData::Choice ? choiceRange (d) : d.range));
}

void SliderAttachment::sliderValueChanged (juce::Slider*)
{
    if (! ignoreCallbacks)
        manager.setValue (parameterID, (float) slider.getValue());
}

void SliderAttachment::sliderDragStarted (juce::Slider*)
{
    manager.beginChangeGesture (parameterID);
}

void SliderAttachment::sliderDragEnded (juce::Slider*)
{
    manager.endChangeGesture (parameterID);
}
} // namespace quendril
