#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/parameters/ParameterManager.h"
#include "toolkit/MessageThreadHandOver.h"
#include "toolkit/ResetToggleButton.h"

namespace quendril
{
/** A row of three round radio buttons with a caption above each, bound to a choice parameter:
    clicking the i-th sets the parameter to i, and the button whose index is the parameter's value
    (truncated) is lit. It hears the parameter itself, on any thread, and lights the buttons on
    the message thread from the current value. */
class MultiStateButton : public juce::Component,
                         public juce::Button::Listener,
                         public ParameterManager::Listener
{
public:
    /** An undeclared identifier throws std::out_of_range, and nothing stays registered. */
    MultiStateButton (ParameterManager& registry, juce::String paramID);
    ~MultiStateButton() override;

    /** The caption of state 0 to 2; any other index is ignored. */
    void setStateLabel (int index, juce::String text);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** Any thread; the arguments are not read. */
    void parameterChanged (const juce::String& id, float value) override;

    /** Message thread: lights the button of the parameter's current value, none for a value
        outside 0 to 2. */
    void handleAsyncUpdate();

    /** The radio group the three buttons share. */
    static constexpr int radioGroup = 9001;

private:
    const int numStates = 3;
    const juce::String paramID;
    juce::OwnedArray<ResetToggleButton> buttons;
    juce::OwnedArray<juce::Label> labels;
    ParameterManager* paramManager;
    MessageThreadHandOver handOver { [this] { handleAsyncUpdate(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiStateButton)
};
} // namespace quendril
