// The save panel in a real window: the name field's placeholder and focus outline, typing a name
// and Return, and the buttons' colours while the pointer is over them.
#include "toolkit/QuendrilLookAndFeel.h"
#include "toolkit/SaveWindow.h"
#include "tests/support/XTestSupport.h"
#include "tests/engine/ProcessorFixture.h"
#include "tests/framework/presets/TempPresetRoot.h"

namespace
{
class UnderXSavePanel : public xtest::UnderXTest
{
protected:
    // The pointer goes outside first, and the look-and-feel is set before the window opens so the
    // panel's first paint already uses it.
    void SetUp() override
    {
        UnderXTest::SetUp();
        if (HasFatalFailure())
            return;
        x.movePointerTo (outside);
        panel.setLookAndFeel (&lnf);
        window = std::make_unique<xtest::DesktopWindow> (x, panel, bounds);
        ASSERT_TRUE (window->isShowing());
    }

    void TearDown() override
    {
        // The window closes before the look-and-feel is cleared, so the panel is never painted
        // without it while still on screen.
        window.reset();
        panel.setLookAndFeel (nullptr);
    }

    /** A point of the panel on the screen. */
    juce::Point<int> onScreen (int px, int py) const { return bounds.getPosition() + juce::Point<int> (px, py); }

    // Waits until the screen pixel is within tolerance of the colour, giving the window server
    // time to draw.
    bool screenShows (juce::Point<int> point, juce::Colour colour, int tolerance = 12)
    {
        return xtest::waitUntil ([&] { return guitest::near (x.pixelOnScreen (point), colour, tolerance); });
    }

    /** Whether any pixel of a row of the field's text area shows the placeholder's light grey. */
    bool placeholderShows()
    {
        // Scans one row 24 pixels below the field's top edge, from 24 to 150 pixels into the
        // field, for the placeholder's grey within 40.
        for (int px = 482 + 24; px < 482 + 150; ++px)
            if (guitest::near (x.pixelOnScreen (onScreen (px, 337 + 24)), juce::Colour (0xFFBFBFBF), 40))
                return true;
        return false;
    }

    // The pointer's resting point lies beyond the window, which ends at 1350 by 850.
    const juce::Rectangle<int> bounds { 100, 100, 1250, 750 };
    const juce::Point<int> outside { 1900, 1070 };
    // Declared before host, so the temporary preset root exists when the processor is built and is
    // removed only after it.
    TempPresetRoot presetRoot;
    ProcessorFixture host;
    quendril::QuendrilLookAndFeel lnf;
    quendril::SaveWindow panel { *host.processor };
    std::unique_ptr<xtest::DesktopWindow> window;
};
} // namespace

TEST_F (UnderXSavePanel, TheFieldTakesTheFocusAndTheTypedNameAndReturnSavesIt)
{
    auto& field = panel.getPresetField();
    // A point on the field's top edge, 150 pixels in: white with no focus, darker while the
    // outline shows.
    const auto fieldTopEdge = onScreen (482 + 150, 337);

    // The window hands its focus to the field at once; the field gives it up to the button.
    EXPECT_TRUE (xtest::waitUntil ([&] { return field.hasKeyboardFocus (false); }));
    // Moving the focus to the cancel button takes it off the field, so the unfocused look can be
    // checked.
    panel.getCancelButton().grabKeyboardFocus();
    ASSERT_TRUE (xtest::waitUntil ([&] { return ! field.hasKeyboardFocus (true); }));

    EXPECT_TRUE (screenShows (fieldTopEdge, juce::Colours::white)) << "no outline without the focus";
    EXPECT_TRUE (xtest::waitUntil ([&] { return placeholderShows(); }));

    // A click inside the field's text area, 200 pixels in, gives the field the focus back.
    x.movePointerTo (onScreen (482 + 200, 337 + 24));
    x.click();
    ASSERT_TRUE (xtest::waitUntil ([&] { return field.hasKeyboardFocus (false) && x.hasInputFocus (panel); }));
    EXPECT_TRUE (xtest::waitUntil ([&] { return x.pixelOnScreen (fieldTopEdge).getBrightness() < 0.8f; }))
        << "the outline while focused; screen shows #" << x.pixelOnScreen (fieldTopEdge).toDisplayString (true);
    EXPECT_TRUE (xtest::waitUntil ([&] { return ! placeholderShows(); })) << "the placeholder goes with the focus";

    for (auto* key : { "p", "a", "d" })
        x.typeKey (key);
    ASSERT_TRUE (xtest::waitUntil ([&] { return field.getText() == "pad"; })) << field.getText();
    EXPECT_EQ (field.findColour (juce::TextEditor::textColourId), juce::Colours::white) << "typed in the palette's colour";

    // Return saves the typed name and hides the panel; the preset lands as User/pad.qzp under the
    // temporary root.
    x.typeKey ("Return");
    EXPECT_TRUE (xtest::waitUntil ([&] { return ! panel.isVisible(); }));
    EXPECT_TRUE (presetRoot.file ("User/pad.qzp").existsAsFile());
    EXPECT_EQ (field.getText(), "pad");
}

TEST_F (UnderXSavePanel, ButtonsLightenWhileThePointerIsOverThem)
{
    // One point inside the save button's fill and one on the cancel button's top outline.
    const auto saveFill = onScreen (629 + 12, 410 + 22);
    const auto cancelOutline = onScreen (482 + 70, 410 + 1);

    EXPECT_TRUE (screenShows (saveFill, juce::Colours::black));
    x.movePointerTo (saveFill);
    // A hovered save button turns from black to 0x404040.
    EXPECT_TRUE (screenShows (saveFill, juce::Colour (0xFF404040))) << "black at 0xBF over the white box";

    // The outline's brightness is read before hovering, so the check needs only that it grows by
    // more than 0.05.
    const auto outlineBefore = x.pixelOnScreen (cancelOutline).getBrightness();
    x.movePointerTo (onScreen (482 + 70, 410 + 22));
    EXPECT_TRUE (xtest::waitUntil ([&] { return x.pixelOnScreen (cancelOutline).getBrightness() > outlineBefore + 0.05f; }));
    EXPECT_TRUE (screenShows (saveFill, juce::Colours::black)) << "the save button is back to its own colour";
}
