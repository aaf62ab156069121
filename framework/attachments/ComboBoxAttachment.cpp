/*
 * Keeps a combo box and one parameter in step both ways: parameter changes arrive through the
 * attachment's callback into showValue, and user selections arrive in comboBoxChanged.
 * ignoreCallbacks stops the selection showValue makes from being written back as a new value.
 */
#include "framework/attachments/ComboBoxAttachment.h"

#include <cmath>

namespace quendril
{
ComboBoxAttachment::ComboBoxAttachment (ParameterManager& managerToUse, const juce::String& id, juce::ComboBox& box)
    : manager (managerToUse), parameterID (id), param (&manager.declarations.at (id)), comboBox (box),
      attachment (manager, id, [this] (float value) { showValue (value); })
{
    attachment.parameterChanged (parameterID, attachment.getLastValue());
    comboBox.addListener (this);
}

ComboBoxAttachment::~ComboBoxAttachment()
{
    comboBox.removeListener (this);
}

void ComboBoxAttachment::showValue (float value)
{
    const int items = comboBox.getNumItems();
    if (items == 0)
        return;

    // With four items, a normalised position of 0.5 gives 0.5 × 3 = 1.5, which rounds to index 2;
    // a NaN or infinite position selects the first item.
    const float position = param->range.convertTo0to1 (value);
    const float limited = std::isfinite (position) ? juce::jlimit (0.0f, 1.0f, position) : 0.0f;
    const int index = juce::roundToInt (limited * (float) (items - 1));

    // An unchanged selection sends no notification.
    if (index == comboBox.getSelectedItemIndex())
        return;

    // Restored, not cleared: the box's own handlers may set the parameter again.
    const juce::ScopedValueSetter<bool> pushing (ignoreCallbacks, true);
    comboBox.setSelectedId (comboBox.getItemId (index), juce::sendNotificationSync);
}

void ComboBoxAttachment::comboBoxChanged (juce::ComboBox*)
{
    if (ignoreCallbacks)
        return;

    const int items = comboBox.getNumItems();
    const int index = comboBox.getSelectedItemIndex();
    // No selection (index -1) clamps to the range start, as does a single item.
    const float position = items < 2 ? 0.0f : juce::jlimit (0.0f, 1.0f, (float) index / (float) (items - 1));

    manager.beginChangeGesture (parameterID);
    // The range maps the position back to a value, the reverse of showValue's conversion.
    manager.setValue (parameterID, param->range.convertFrom0to1 (position));
    manager.endChangeGesture (parameterID);
}
} // namespace quendril
