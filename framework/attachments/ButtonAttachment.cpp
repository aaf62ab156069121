#include "framework/attachments/ButtonAttachment.h"

namespace quendril
{
ButtonAttachment::ButtonAttachment (ParameterManager& managerToUse, const juce::String& id, juce::Button& b)
    : manager (managerToUse), parameterID (id), button (b),
      attachment (manager, id, [this] (float value)
                  {
                      // Restored, not cleared: the button's own handlers may set the parameter again.
                      const juce::ScopedValueSetter<bool> pushing (ignoreCallbacks, true);
                      // Both the click and the state notification, synchronously.
                      button.setToggleState (value > 0.5f, juce::sendNotificationSync);
                  })
{
    attachment.parameterChanged (parameterID, attachment.getLastValue());
    button.addListener (this);
}

ButtonAttachment::~ButtonAttachment()
{
    button.removeListener (this);
}

void ButtonAttachment::buttonClicked (juce::Button*)
{
    if (ignoreCallbacks)
        return;

    const bool on = button.getToggleState();
    manager.beginChangeGesture (parameterID);
    manager.setValue (parameterID, on ? 1.0f : 0.0f);
    manager.endChangeGesture (parameterID);
}
} // namespace quendril
