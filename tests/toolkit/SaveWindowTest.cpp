// The save panel over a real processor in a temporary preset root: its layout and colours, the
// name checks, replacing a preset only when asked twice, and failures that keep it open.
#include "toolkit/ColourIds.h"
#include "toolkit/SaveWindow.h"
#include "tests/toolkit/PresetInterfaceTestSupport.h"

namespace
{
// Each test gets a fresh SaveWindow over the fixture's processor. It is laid out on a 1250 by 750
// area, so the centring arithmetic in the layout test has fixed numbers, and it is shown at once.
class SavePanel : public PresetInterfaceTest
{
protected:
    void SetUp() override
    {
        panel = std::make_unique<quendril::SaveWindow> (processor());
        // The palette colours checked in the paint test come through this look-and-feel.
        panel->setLookAndFeel (&lnf);
        panel->setBounds (0, 0, 1250, 750);
        // A newly built panel starts hidden, as the layout test shows, so it has to be shown here.
        panel->setVisible (true);
    }

    void TearDown() override
    {
        // Clears the look-and-feel pointer first, so the panel no longer refers to lnf when it is
        // destroyed.
        panel->setLookAndFeel (nullptr);
        panel.reset();
    }

    /** Types the name (as a change the field reports on the next loop turn) and presses "save". */
    void saveAs (const juce::String& name)
    {
        // The text is set only when it differs. Setting it reports a name change, and a name
        // change withdraws a pending "replace?" question. If the same name were set again, the
        // second press could never replace the preset.
        if (panel->getPresetField().getText() != name)
        {
            panel->getPresetField().setText (name, true);
            // Lets the field's change report arrive before the click, so the panel acts on the new
            // name.
            guitest::runMessageLoop (5);
        }
        panel->getSaveButton().triggerClick();
        // The click's effects, such as hiding, writing the file or setting the message, are
        // checked only after this loop turn.
        guitest::runMessageLoop (5);
    }

    juce::StringArray userFiles() { return filesBelow (presetRoot.file ("User")); }

    /** The message shown, checked to fit its one line uncut. */
    juce::String message()
    {
        const auto& line = panel->getMessageLine();
        // The usable width is the label's bounds minus its border insets. The next check fails
        // when the text would be cut or squeezed.
        const auto room = line.getBorderSize().subtractedFrom (line.getLocalBounds()).getWidth();
        EXPECT_LE (line.getFont().getStringWidthFloat (line.getText()), (float) room) << line.getText();
        return line.getText();
    }

    std::unique_ptr<quendril::SaveWindow> panel;
};
} // namespace

TEST_F (SavePanel, PlacesItsBoxCaptionFieldAndButtonsInTheMiddle)
{
    // The box is centred: (1250 - 350) / 2 = 450 and (750 - 221) / 2 = 264.5, rounded to 265. Its
    // contents sit 32 px in, so 286 = 350 - 64. The two 139 px buttons have an 8 px gap between
    // them: 482 + 139 + 8 = 629, and 629 + 139 = 768.
    EXPECT_EQ (panel->getPanelBounds(), juce::Rectangle<int> (450, 265, 350, 221));
    EXPECT_EQ (panel->getCaption().getBounds(), juce::Rectangle<int> (482, 297, 286, 19));
    EXPECT_EQ (panel->getPresetField().getBounds(), juce::Rectangle<int> (482, 337, 286, 49));
    EXPECT_EQ (panel->getCancelButton().getBounds(), juce::Rectangle<int> (482, 410, 139, 44));
    EXPECT_EQ (panel->getSaveButton().getBounds(), juce::Rectangle<int> (629, 410, 139, 44));

    EXPECT_EQ (panel->getCaption().getText(), "name your preset");
    EXPECT_EQ (panel->getCancelButton().getName(), "Cancel");
    EXPECT_EQ (panel->getSaveButton().getName(), "Save Preset");
    EXPECT_EQ (panel->getPresetField().placeholderText, "preset name here");

    quendril::SaveWindow hidden (processor());
    EXPECT_FALSE (hidden.isVisible()) << "its owner shows it";
}

TEST_F (SavePanel, PaintsTheDimmingTheBoxTheFieldAndTheButtonsFromThePalette)
{
    const auto image = guitest::render (*panel);

    EXPECT_TRUE (guitest::pixelIs (image, 10, 10, juce::Colour (0x80000000))) << "what lies below is dimmed";
    EXPECT_TRUE (guitest::pixelIs (image, 455, 470, juce::Colours::white)) << "the box";
    // The box's rounded corner leaves its exact corner pixel showing the dimming, within a
    // tolerance of 40.
    EXPECT_TRUE (guitest::pixelIs (image, 450, 265, juce::Colour (0x80000000), 40)) << "the box's rounded corner";

    // The field: black inside a 1-pixel margin, the placeholder in white at 0xBF from x 24 on.
    EXPECT_TRUE (guitest::pixelIs (image, 482 + 10, 337 + 24, juce::Colours::black));
    EXPECT_TRUE (guitest::pixelIs (image, 482 + 150, 337 + 2, juce::Colours::black));
    // Row 337 is the field's 1 px margin, so the white box shows through it.
    EXPECT_TRUE (guitest::pixelIs (image, 482 + 150, 337, juce::Colours::white)) << "the margin shows the box";
    int placeholderInk = 0;
    // This counts pixels close to the placeholder grey along one text row. Anti-aliased glyphs
    // rarely match exactly, so the check needs only one hit.
    for (int x = 482 + 24; x < 482 + 150; ++x)
        placeholderInk += guitest::near (image.getPixelAt (x, 337 + 24), juce::Colour (0xFFBFBFBF), 40) ? 1 : 0;
    EXPECT_GT (placeholderInk, 0);
    for (int x = 482 + 2; x < 482 + 22; ++x)
        EXPECT_TRUE (guitest::pixelIs (image, x, 337 + 24, juce::Colours::black)) << "nothing left of the indent";

    // "save" is a black pill with white text; "cancel" a black outline on the box.
    EXPECT_TRUE (guitest::pixelIs (image, 629 + 12, 410 + 22, juce::Colours::black));
    EXPECT_TRUE (guitest::pixelIs (image, 629 + 1, 410 + 1, juce::Colours::white)) << "the pill's corner";
    EXPECT_TRUE (guitest::pixelIs (image, 482 + 12, 410 + 22, juce::Colours::white)) << "inside the outline";
    EXPECT_LT (image.getPixelAt (482 + 70, 410 + 1).getBrightness(), 0.6f) << "the outline";

    EXPECT_EQ (panel->getCaption().findColour (juce::Label::textColourId), juce::Colours::black);
}

TEST_F (SavePanel, AnEmptyFieldAndReturnDoNothing)
{
    // With an empty field, neither a save click nor Return hides the panel, shows a message or
    // writes a file.
    panel->getSaveButton().triggerClick();
    guitest::runMessageLoop (5);
    panel->getPresetField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    guitest::runMessageLoop (5);

    EXPECT_TRUE (panel->isVisible());
    EXPECT_TRUE (message().isEmpty());
    EXPECT_TRUE (userFiles().isEmpty());
}

TEST_F (SavePanel, ReturnSavesTheTypedNameAndTheNameStaysInTheField)
{
    panel->getPresetField().setText ("Warm Pad", true);
    panel->getPresetField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    guitest::runMessageLoop (5); // the field reports Return on the message loop

    EXPECT_FALSE (panel->isVisible());
    EXPECT_EQ (userFiles(), (juce::StringArray { "Warm Pad.qzp" }));
    EXPECT_EQ (library().getCurrentPreset().file, presetRoot.file ("User/Warm Pad.qzp"));
    EXPECT_EQ (panel->getPresetField().getText(), "Warm Pad");
}

TEST_F (SavePanel, HostileNamesNeverWriteOutsideTheUserFolder)
{
    // Whether the outside file existed is recorded first, so the test only checks that saving
    // never creates it.
    const auto outside = juce::File ("/tmp/x.qzp");
    const bool outsideExisted = outside.exists();

    const struct
    {
        const char* typed;
        const char* file; // written in User; null when refused
    } cases[] = {
        { "../x", nullptr }, { "/x", nullptr }, { "/tmp/x", nullptr }, { "a/b", nullptr }, { "a\\b", nullptr },
        { "   ", nullptr }, { ".", nullptr }, { "..", nullptr }, { " .. ", nullptr }, { "...", nullptr },
        { "  Lead  ", "Lead.qzp" }, { "a:b?", "a_b_.qzp" }, { "~root", "_root.qzp" }, { ".hidden", "hidden.qzp" },
    };

    for (const auto& c : cases)
    {
        // Each accepted name hides the panel, so it is shown again before every case.
        panel->setVisible (true);
        saveAs (c.typed);
        const bool refused = c.file == nullptr;
        // A refused name keeps the panel open and shows a message. An accepted one hides it and
        // shows none.
        EXPECT_EQ (panel->isVisible(), refused) << c.typed;
        EXPECT_EQ (message().isNotEmpty(), refused) << c.typed;

        if (! refused)
        {
            // Accepted names are cleaned up before writing. For example, "  Lead  " is trimmed to
            // Lead.qzp, "a:b?" becomes a_b_.qzp, and ".hidden" loses its leading dot.
            EXPECT_TRUE (presetRoot.file ("User").getChildFile (c.file).existsAsFile()) << c.typed;
        }
    }

    // The whole data folder holds just the four accepted files, each under User.
    EXPECT_EQ (filesBelow (presetRoot.dataFolder()),
               (juce::StringArray { "Kolvan/Brimblecast/Presets/User/Lead.qzp", "Kolvan/Brimblecast/Presets/User/_root.qzp",
                                    "Kolvan/Brimblecast/Presets/User/a_b_.qzp", "Kolvan/Brimblecast/Presets/User/hidden.qzp" }));
    EXPECT_EQ (outside.exists(), outsideExisted);
}

TEST_F (SavePanel, AFolderThatCannotBeWrittenIsReportedAndThePanelStays)
{
    // A file where the User folder should be: nothing can be written below it.
    const auto user = presetRoot.file ("User");
    // The User folder is replaced by a plain file of the same name.
    ASSERT_TRUE (user.deleteRecursively());
    ASSERT_TRUE (user.replaceWithText ("not a folder"));

    saveAs ("Lead");
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (message(), "The preset could not be written.");
    // A failed write leaves the current preset as it was.
    EXPECT_EQ (library().getCurrentPreset().name.toString(), "Default Preset") << "no success is shown";
    EXPECT_TRUE (user.existsAsFile());

    // Once the folder can be made again, the save goes through.
    ASSERT_TRUE (user.deleteFile());
    saveAs ("Lead 2");
    EXPECT_FALSE (panel->isVisible());
    EXPECT_EQ (userFiles(), (juce::StringArray { "Lead 2.qzp" }));
}

TEST_F (SavePanel, AnExistingNameAsksBeforeASecondPressReplacesIt)
{
    // The marker value tells the two saves of "Lead" apart when the file is loaded back later.
    params().setValue (markerParam, 30.0f);
    saveAs ("Lead");
    ASSERT_FALSE (panel->isVisible());
    const auto lead = presetRoot.file ("User/Lead.qzp");

    params().setValue (markerParam, 70.0f);
    panel->setVisible (true);
    saveAs ("Lead");
    // The first save under an existing name only asks; the file is left untouched.
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (message(), "That name exists: save again to replace it.");
    EXPECT_EQ (userFiles(), (juce::StringArray { "Lead.qzp" }));

    // A change of the name takes the question back; typing the name again asks again.
    saveAs ("Lead!");
    // The changed name withdrew the question, and "Lead!" is new, so it is saved straight away.
    EXPECT_FALSE (panel->isVisible());
    panel->setVisible (true);
    // The text changes back from "Lead!", so this press asks again.
    saveAs ("Lead");
    EXPECT_TRUE (panel->isVisible());

    // The text is unchanged, so this is the second press, and it replaces the file.
    saveAs ("Lead");
    EXPECT_FALSE (panel->isVisible());
    EXPECT_EQ (userFiles(), (juce::StringArray { "Lead!.qzp", "Lead.qzp" }));
    params().setValue (markerParam, 0.0f);
    ASSERT_TRUE (library().loadPreset ({ lead, "User" }));
    EXPECT_EQ (marker(), 70.0f) << "the second press replaced the preset";

    // A question does not outlast the showing it was asked in.
    panel->setVisible (true);
    saveAs ("Lead");
    EXPECT_TRUE (panel->isVisible());
    panel->setVisible (false);
    // Hiding and showing again clears the message and the pending question.
    panel->setVisible (true);
    EXPECT_TRUE (message().isEmpty());
    saveAs ("Lead");
    EXPECT_TRUE (panel->isVisible()) << "asked again";
}

TEST_F (SavePanel, CancelClearsTheFieldAndItsUndoAndHides)
{
    panel->getPresetField().setText ("Draft", true);
    panel->getCancelButton().triggerClick();
    guitest::runMessageLoop (5);

    EXPECT_FALSE (panel->isVisible());
    EXPECT_TRUE (panel->getPresetField().isEmpty());
    // Cancel leaves no undo history in the field.
    EXPECT_FALSE (panel->getPresetField().undo()) << "nothing left to undo";
    EXPECT_TRUE (userFiles().isEmpty());
}
