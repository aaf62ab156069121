#pragma once

#include "toolkit/QuendrilLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quendril
{
/** The save panel's single-line name field: a rounded background, an outline while it has the
    keyboard focus, and a placeholder text while it is empty and unfocused. Its colours
    (ColourIds::PresetNameField) are looked up on its parent, the panel. */
class PresetField : public juce::TextEditor
{
public:
    /** The field's own look: the rounded background and the focus outline. While painting the
        background it also takes the parent's text, selection and caret colours into itself, so
        what is typed from then on has them. */
    class PresetFieldLnf : public QuendrilLookAndFeel
    {
    public:
        PresetFieldLnf() = default;

        void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
        void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFieldLnf)
    };

    PresetField();
    ~PresetField() override;

    void paintOverChildren (juce::Graphics& g) override;

    /** Shown while the field is empty and unfocused; the owner sets it. */
    juce::String placeholderText;

private:
    PresetFieldLnf lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetField)
};
} // namespace quendril
