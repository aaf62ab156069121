#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/ButtonAttachment.h"
#include "toolkit/MessageThreadHandOver.h"

#include <memory>

namespace quendril
{
/** A round on/off switch whose ring shows two more parameters: it is split into (value of the
    segments parameter + 1) equal segments, each filled clockwise from its start by the fill
    parameter's normalised value. The toggle is bound to a bool parameter unless that identifier
    is empty; it hears the two meter parameters itself, on any thread, and redraws on the
    message thread with their current values. Colours: ColourIds::ValueMeterToggle, looked up on
    the button. */
class ToggleButtonWithValueMeter : public juce::ToggleButton,
                                   public ParameterManager::Listener
{
public:
    /** Every non-empty identifier must be declared; otherwise std::out_of_range is thrown and
        nothing stays registered. The button identifier may be empty. */
    ToggleButtonWithValueMeter (ParameterManager& registry, juce::String fillParamID,
                                juce::String segmentsParamID, juce::String buttonParamID);
    ~ToggleButtonWithValueMeter() override;

    /** Any thread; the arguments are not read. */
    void parameterChanged (const juce::String& id, float value) override;

    /** Message thread: reads both meter parameters and repaints. */
    void handleAsyncUpdate();

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    ParameterManager* paramManager;
    const juce::String buttonParamID;
    const juce::String fillParamID;
    const juce::String segmentsParamID;
    float fill = 0.0f;
    float segments = 1.0f;
    std::unique_ptr<ButtonAttachment> attachment;
    MessageThreadHandOver handOver { [this] { handleAsyncUpdate(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleButtonWithValueMeter)
};
} // namespace quendril
