#include "spare/ControlAttachedLabelEmitter.h"

namespace quendril
{
ControlAttachedLabelEmitter::ControlAttachedLabelEmitter (float holdTime, juce::String defaultLabelText)
    : holdTimeMs (holdTime), defaultText (std::move (defaultLabelText))
{
}

ControlAttachedLabelEmitter::~ControlAttachedLabelEmitter() = default;

void ControlAttachedLabelEmitter::activate()
{
    isActive = true;
    broadcast (currentText);
    startTimer ((int) holdTimeMs);
}

void ControlAttachedLabelEmitter::setText (const juce::String& text)
{
    currentText = text;

    if (isActive)
        broadcast (currentText);
}

void ControlAttachedLabelEmitter::timerCallback()
{
    // While the control is still active the timer keeps running, so the fall-back comes at most
    // one period after the pointer leaves.
    if (isActive)
        return;

    stopTimer();
    broadcast (defaultText);
}

void ControlAttachedLabelEmitter::broadcast (const juce::String& text)
{
    listeners.call ([&text] (Listener& l) { l.attachedTextChanged (text); });
}
} // namespace quendril
