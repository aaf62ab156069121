#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quendril
{
/** A mix-in for a control that shows its value as text in labels placed elsewhere. While the
    control is active (the pointer is over it) every change of its value text reaches the labels
    at once; once it is no longer active, the labels fall back to the default text at the next
    tick of the hold timer, which runs from the moment of activation. Message thread only. */
class ControlAttachedLabelEmitter : public juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void attachedTextChanged (const juce::String& text) = 0;
    };

    /** The timer runs at the hold time truncated to whole milliseconds. */
    explicit ControlAttachedLabelEmitter (float holdTimeMs = 1500.0f, juce::String defaultText = {});
    ~ControlAttachedLabelEmitter() override;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Shows the current text on every label and (re)starts the hold timer. */
    void activate();
    /** Lets the labels fall back at the next tick; broadcasts nothing now. */
    void deactivate() { isActive = false; }
    /** Stores the control's value text; the labels see it only while active. */
    void setText (const juce::String& text);

    const juce::String& getCurrentText() const noexcept { return currentText; }
    const juce::String& getDefaultText() const noexcept { return defaultText; }
    bool isShowingValue() const noexcept { return isActive; }

    void timerCallback() override;

private:
    void broadcast (const juce::String& text);

    float holdTimeMs;
    juce::String defaultText;
    juce::String currentText;
    bool isActive = false;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (ControlAttachedLabelEmitter)
};
} // namespace quendril
