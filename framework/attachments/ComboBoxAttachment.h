#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/ParameterManagerAttachment.h"

namespace quendril
{
/** Binds a combo box whose items are the parameter's choices (ids from 1, in order) both ways.
    A value selects the item at its normalised position through the declaration's range; a new
    selection sets the value at position index / (items - 1), the range start when there are
    fewer than two items, inside one change gesture. Message thread only. */
class ComboBoxAttachment : public juce::ComboBox::Listener
{
public:
    /** Selects the item of the parameter's current value without writing it. An undeclared
        identifier throws std::out_of_range. */
    ComboBoxAttachment (ParameterManager& manager, const juce::String& parameterID, juce::ComboBox& comboBox);
    ~ComboBoxAttachment() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void showValue (float value);

    ParameterManager& manager;
    const juce::String parameterID;
    const ParameterManager::ParamData* param;
    juce::ComboBox& comboBox;
    bool ignoreCallbacks = false; // before the attachment, whose callback sets it
    ParameterManagerAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (ComboBoxAttachment)
};
} // namespace quendril
