/*
 * Runs the save-preset dialog. The constructor builds the caption, name field, message line and
 * two buttons, and wires save and cancel to private handlers. A save press or Return trims the
 * name and checks it with problemWithName. It then has the processor save or replace the preset,
 * or first asks the user through say. nameToReplace holds a pending replace question and
 * nameSaidAbout holds the name the message concerns; text changes and hiding clear both, so a
 * question never outlives its name.
 */
#include "toolkit/SaveWindow.h"

#include "framework/presets/PresetFileName.h"
#include "toolkit/ColourIds.h"
#include "toolkit/Fonts.h"

namespace quendril
{
namespace
{
constexpr float cornerSize = 8.0f;
const auto dimming = juce::Colours::black.withAlpha ((juce::uint8) 0x80);
} // namespace

SaveWindow::SaveWindow (QuendrilPluginProcessor& owner)
    : processor (owner)
{
    label.setText ("name your preset", juce::dontSendNotification);
    label.setFont (QuicksandSemiBold.withPointHeight (16.0f));
    label.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (label);

    // Paired with removeListener in the destructor.
    presetField.addListener (this);
    presetField.placeholderText = "preset name here";
    addAndMakeVisible (presetField);

    addAndMakeVisible (cancelButton);
    cancelButton.onClick = [this] { cancel(); };

    addAndMakeVisible (savePresetButton);
    savePresetButton.onClick = [this] { save(); };

    message.setFont (QuicksandSemiBold.withPointHeight (11.0f));
    message.setJustificationType (juce::Justification::centredLeft);
    message.setMinimumHorizontalScale (1.0f);
    // Clicks over the message line go to whatever lies below it.
    message.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (message);
}

SaveWindow::~SaveWindow()
{
    presetField.removeListener (this);
}

//==============================================================================
juce::String SaveWindow::problemWithName (const juce::String& name)
{
    // The checks run in this order, so a name holding a slash is reported for the slash before any
    // file-name test.
    if (name.isEmpty())
        return "Type a name for the preset.";

    if (name.containsAnyOf ("/\\"))
        return "A name cannot hold \"/\" or \"\\\".";

    // Also refused when legalPresetFileName leaves nothing of the name.
    if (name == "." || name == ".." || legalPresetFileName (name).isEmpty())
        return "That name cannot be a file name.";

    return {};
}

void SaveWindow::save()
{
    const auto typed = presetField.getText();

    // An empty field does nothing; a field of spaces trims to empty and gets "Type a name for the
    // preset."
    if (typed.isEmpty())
        return;

    const auto name = typed.trim();

    if (const auto problem = problemWithName (name); problem.isNotEmpty())
    {
        say (problem);
        return;
    }

    bool written = false;

    // A second press on a name already asked about replaces that preset.
    if (name == nameToReplace)
    {
        written = processor.replaceUserPreset (name);
    }
    else if (processor.hasUserPreset (name))
    {
        // A first press on an existing name only asks; the preset is left untouched.
        nameToReplace = name;
        say ("That name exists: save again to replace it.");
        return;
    }
    else
    {
        written = processor.savePreset (name);
    }

    // Cleared after any write attempt, successful or not, so a failed replace has to be asked
    // again.
    nameToReplace.clear();

    if (! written)
    {
        say ("The preset could not be written.");
        return;
    }

    // Hidden only on success; the typed name stays in the field, whereas cancel clears it.
    setVisible (false);
}

void SaveWindow::cancel()
{
    presetField.clear();
    setVisible (false);
}

void SaveWindow::say (const juce::String& text)
{
    // Records the trimmed name the message concerns, so the later text-change report can tell a
    // real edit from a late one; clearing the message clears it too.
    nameSaidAbout = text.isEmpty() ? juce::String() : presetField.getText().trim();
    message.setText (text, juce::dontSendNotification);
}

void SaveWindow::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Return takes the same path as a click on "save".
    if (savePresetButton.onClick)
        savePresetButton.onClick();
}

void SaveWindow::textEditorTextChanged (juce::TextEditor&)
{
    // What was said was about the name as it stood. The field reports changes later, on the
    // message loop: one that arrives after a save press about the same name changes nothing.
    if (presetField.getText().trim() != nameSaidAbout)
    {
        nameToReplace.clear();
        say ({});
    }
}

void SaveWindow::visibilityChanged()
{
    // Each showing starts afresh: a question from an earlier one does not carry over.
    if (! isVisible())
    {
        nameToReplace.clear();
        say ({});
    }
}

//==============================================================================
void SaveWindow::paint (juce::Graphics& g)
{
    // Dims the whole overlay, then draws the panel box on top.
    g.fillAll (dimming);
    g.setColour (findColour (ColourIds::SavePanel::background, true));
    g.fillRoundedRectangle (panelBounds.toFloat(), cornerSize);

    const auto caption = findColour (ColourIds::SavePanel::caption, true);
    // The label colours are refreshed at each paint, so palette changes reach them.
    label.setColour (juce::Label::textColourId, caption);
    message.setColour (juce::Label::textColourId, caption);
}

void SaveWindow::resized()
{
    // A 350×221 panel centred on the overlay; the 139 px buttons start at 32 and 179, filling the
    // 286 px content width with an 8 px gap.
    panelBounds = { getWidth() / 2 - 175, getHeight() / 2 - 110, 350, 221 };
    const auto px = panelBounds.getX(), py = panelBounds.getY();

    label.setBounds (px + 32, py + 32, 286, 19);
    presetField.setBounds (px + 32, py + 72, 286, 49);
    // Between the field and the buttons.
    message.setBounds (px + 32, py + 125, 286, 16);
    cancelButton.setBounds (px + 32, py + 145, 139, 44);
    savePresetButton.setBounds (px + 179, py + 145, 139, 44);
}
} // namespace quendril
