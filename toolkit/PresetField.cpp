/*
 * Gives the save panel's name field its look: a rounded background inset by one pixel, a rounded
 * outline drawn only while the field is enabled, editable and focused, and a placeholder painted
 * over an empty, unfocused field. Every colour is read from the parent when there is one, so the
 * panel's palette drives the field. The look-and-feel is a member of the field, installed in the
 * constructor and detached in the destructor. Painting the background also copies the text,
 * selection and caret colours into that look-and-feel, where the editor then finds them.
 */
#include "toolkit/PresetField.h"

#include "toolkit/ColourIds.h"
#include "toolkit/Fonts.h"

#include <algorithm>

namespace quendril
{
namespace
{
// One radius shared by the fill and the outline, so the two curves line up.
constexpr float cornerSize = 8.0f;
// Left indent of the typed text; the placeholder area starts at the same indent, so hint and text
// begin at one x.
constexpr int textIndent = 24;

/** The panel the field sits on gives its colours; a field on its own gives them itself. */
juce::Component& colourSource (juce::TextEditor& editor)
{
    // A field with no parent falls back to looking colours up on itself.
    if (auto* parent = editor.getParentComponent())
        return *parent;
    return editor;
}

/** The field's bounds reduced by 1 on every side. */
juce::Rectangle<float> inset (int width, int height)
{
    // For example, a 100 by 30 field gives (1, 1, 98, 28); the max keeps the size at zero for a
    // field under 2 pixels.
    return { 1.0f, 1.0f, (float) std::max (0, width - 2), (float) std::max (0, height - 2) };
}
} // namespace

void PresetField::PresetFieldLnf::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                            juce::TextEditor& editor)
{
    namespace ids = quendril::ColourIds::PresetNameField;
    auto& source = colourSource (editor);

    // The true argument lets each lookup climb from the source through its parents to the
    // look-and-feel, so any ancestor can override one of these ids.
    setColour (juce::TextEditor::textColourId, source.findColour (ids::text, true));
    setColour (juce::TextEditor::highlightedTextColourId, source.findColour (ids::highlightedText, true));
    setColour (juce::TextEditor::highlightColourId, source.findColour (ids::highlight, true));
    setColour (juce::CaretComponent::caretColourId, source.findColour (ids::caret, true));

    g.setColour (source.findColour (ids::background, true));
    g.fillRoundedRectangle (inset (width, height), cornerSize);
}

void PresetField::PresetFieldLnf::drawTextEditorOutline (juce::Graphics& g, int width, int height,
                                                         juce::TextEditor& editor)
{
    // The true argument also counts focus held by a child; a read-only or disabled field never
    // shows the outline.
    if (! editor.isEnabled() || ! editor.hasKeyboardFocus (true) || editor.isReadOnly())
        return;

    g.setColour (colourSource (editor).findColour (quendril::ColourIds::PresetNameField::outline, true));
    g.drawRoundedRectangle (inset (width, height), cornerSize, 1.0f);
}

//==============================================================================
PresetField::PresetField()
    : juce::TextEditor ({}, 0)
{
    setReadOnly (false);
    setMultiLine (false);
    // A top indent of 0 with the centred-left justification keeps the single line vertically
    // centred.
    setIndents (textIndent, 0);
    setJustification (juce::Justification::centredLeft);
    setFont (QuicksandBold.withPointHeight (12.0f));
    setLookAndFeel (&lnf);
}

PresetField::~PresetField()
{
    // Members are destroyed after this body runs, so the look-and-feel is detached while lnf still
    // exists.
    setLookAndFeel (nullptr);
}

void PresetField::paintOverChildren (juce::Graphics& g)
{
    // False means only the field's own focus counts, so the hint disappears as soon as the field
    // is focused.
    if (! hasKeyboardFocus (false) && isEmpty())
    {
        // From the indents to the far edges: for example, a 200 by 30 field with indents 24 and 0
        // gives (24, 0, 176, 30).
        const juce::Rectangle<int> area (getLeftIndent(), getTopIndent(), getWidth() - getLeftIndent(),
                                         getHeight() - getTopIndent());

        if (! area.isEmpty())
        {
            g.setColour (colourSource (*this).findColour (quendril::ColourIds::PresetNameField::placeholder, true));
            g.setFont (getFont());
            g.drawText (placeholderText, area, juce::Justification::centredLeft, true);
        }
    }

    // Called directly on the member look, after the placeholder, so the outline sits on top of
    // everything.
    lnf.drawTextEditorOutline (g, getWidth(), getHeight(), *this);
}
} // namespace quendril
