#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quendril
{
/** A caption beside a control ("Lo Cut") that shows the control's value text while a hold runs
    and goes back to the caption at the first tick of its timer after the hold has ended, so the
    value stays readable for a moment after the mouse has left. White, Quicksand at 11 points,
    centred. The control sets the value text and starts and ends the holds; message thread only. */
class ParamAttachedLabel : public juce::Component,
                           public juce::Timer
{
public:
    /** `holdTime`: the timer's period in milliseconds, so the longest the value text stays after
        a hold ends. */
    ParamAttachedLabel (const juce::String& caption, float holdTime);
    ~ParamAttachedLabel() override;

    /** The text to show during holds; kept current while no hold runs too. */
    void setValueText (const juce::String& text);

    /** Shows the value text until endHold and the next tick after it; restarts a running count. */
    void startHold();
    void endHold();

    /** What the label shows now: the value text while its timer runs, else the caption. */
    juce::String getShownText() const;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

private:
    float holdTime;
    juce::String caption;
    juce::String valueText;
    bool held = false;
    float fontHeight = 11.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamAttachedLabel)
};
} // namespace quendril
