#pragma once

#include "framework/presets/QuendrilPluginProcessor.h"
#include "toolkit/CancelButton.h"
#include "toolkit/PresetField.h"
#include "toolkit/SavePresetButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quendril
{
/** The save panel: an overlay that dims what lies below it and shows, in a centred box, a
    caption, the name field and the "cancel" and "save" buttons (ColourIds::SavePanel).

    Saving takes the name trimmed of surrounding spaces. A name left blank, "." or "..", or one
    holding a path separator, is refused; the processor makes any other a legal file name in
    the user folder. A name a user preset already has is saved only on a second press of "save"
    (or Return), which replaces that preset. The panel hides once the preset is written; until
    then it stays and says in one line what stands in the way. Hidden when built: its owner sizes
    it over the area to dim and shows it. Message thread only. */
class SaveWindow : public juce::Component,
                   private juce::TextEditor::Listener
{
public:
    explicit SaveWindow (QuendrilPluginProcessor& processor);
    ~SaveWindow() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

    PresetField& getPresetField() noexcept { return presetField; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }
    juce::Button& getSaveButton() noexcept { return savePresetButton; }
    const juce::Rectangle<int>& getPanelBounds() const noexcept { return panelBounds; }
    const juce::Label& getCaption() const noexcept { return label; }
    /** The line that says what stands in the way of saving; empty while nothing does. */
    const juce::Label& getMessageLine() const noexcept { return message; }

    /** Why `name` (already trimmed) cannot be saved; empty when it can. */
    static juce::String problemWithName (const juce::String& name);

private:
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void save();
    void cancel();
    void say (const juce::String& text);

    QuendrilPluginProcessor& processor;
    juce::Rectangle<int> panelBounds;
    juce::Label label;
    PresetField presetField;
    CancelButton cancelButton;
    SavePresetButton savePresetButton;
    juce::Label message;
    /** The name the panel has asked about replacing; the next save under it replaces. */
    juce::String nameToReplace;
    /** The name, trimmed, that the message is about. */
    juce::String nameSaidAbout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveWindow)
};
} // namespace quendril
