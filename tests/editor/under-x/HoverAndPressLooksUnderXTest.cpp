// The whole editor in a real window, under the real pointer: each control's look while the
// pointer is over it and while a button is held on it, and the save icon's dialog. Each control
// is drawn on its own (as JUCE paints it in that state) and probed for the colours it is given in
// the editor.
#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"
#include "toolkit/MultiStateButton.h"
#include "toolkit/PowerToggleButton.h"
#include "toolkit/ResetToggleButton.h"
#include "tests/toolkit/ParameterSliderTestSupport.h"
#include "tests/support/XTestSupport.h"

namespace
{
/** The control as JUCE paints it in its present state, at four times its size so that even a
    one-pixel stroke has pixels it covers whole. */
juce::Image snapshot (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), false, 4.0f); }

enum class Probe
{
    /** The hovered look is the plain look with one colour (`plainColourId`) replaced by the
        hovered colour: painted with that colour set, away from the pointer, it must match. */
    colourReplaced,
    /** A dot whose colour id also paints its ring: its centre pixel shows the colour. */
    centre,
    /** The preset bar's name over its pill: the darkest pixel of the text shows its colour. */
    darkestText
};

struct Look
{
    const char* name;
    juce::Point<int> point; // in the design space
    Probe probe;
    juce::Colour plain, hovered;
    juce::uint32 plainColourId = 0;
};

void PrintTo (const Look& look, std::ostream* os) { *os << look.name; }

const juce::Colour delayOrange { 0xFFEDAA2C }, masterYellow { 0xFFF9ED80 }, stepGreen { 0xFF28E159 },
    typeRed { 0xFFFF6150 }, headerGrey { 0xFF373942 }, offDot { 0xFF2D2D2D };

const Look looks[] = {
    { "power_symbol", { 36, 49 }, Probe::colourReplaced, masterYellow, masterYellow.withMultipliedBrightness (1.4f), 0x87372644 },
    { "section_power_icon", { 370, 370 }, Probe::colourReplaced, delayOrange, delayOrange.withMultipliedBrightness (1.2f), 0x0dbfad5b },
    { "mix_lock_icon_off", { 882, 408 }, Probe::colourReplaced, delayOrange.withAlpha ((juce::uint8) 0x80),
      delayOrange.withAlpha ((juce::uint8) 0xBF), 0x1471f2cd },
    { "limiter_dot_off", { 1143, 150 }, Probe::colourReplaced, offDot, juce::Colours::black, 0x7395180d },
    { "left_arrow", { 405, 49 }, Probe::colourReplaced, headerGrey, headerGrey.withAlpha ((juce::uint8) 0x80), 0x0897c37a },
    { "save_icon", { 940, 49 }, Probe::colourReplaced, headerGrey, headerGrey.withAlpha ((juce::uint8) 0x80), 0xe9c98c5a },
    { "step_centre_off", { 237, 256 }, Probe::colourReplaced, offDot, juce::Colours::black, 0x47ddeb53 },
    { "solo_dot_on", { 1091, 150 }, Probe::centre, masterYellow, masterYellow.withMultipliedBrightness (1.3f) },
    { "type_dot_lit", { 201, 690 }, Probe::centre, typeRed, typeRed.withMultipliedBrightness (1.3f) },
    { "step_centre_on", { 172, 256 }, Probe::centre, stepGreen, stepGreen.withMultipliedBrightness (1.3f) },
    { "preset_bar_text", { 600, 50 }, Probe::darkestText, headerGrey, headerGrey.withAlpha (0.8f) },
};

class UnderXEditorLooks : public xtest::UnderXTest
{
protected:
    void SetUp() override
    {
        UnderXTest::SetUp();
        if (HasFatalFailure())
            return;
        registry.setValue ("delay_mix_lock", 0.0f);
        registry.setValue ("master_wet_solo", 1.0f);
        registry.setValue ("master_limiter", 0.0f);
        registry.setValue ("power_1", 1.0f);
        registry.setValue ("power_2", 0.0f);
        registry.setValue ("distortion_type", 1.0f);
        editor.reset (processor.createEditor());
        space = editor->getChildComponent (0);
        x.movePointerTo (outside);
        window = std::make_unique<xtest::DesktopWindow> (x, *editor, juce::Rectangle<int> (50, 50, editor->getWidth(), editor->getHeight()));
        ASSERT_TRUE (window->isShowing());
    }

    void TearDown() override
    {
        window.reset();
        editor.reset();
    }

    juce::Point<int> onScreen (juce::Point<int> design) { return space->localPointToGlobal (design); }

    /** Moves the real pointer and waits until JUCE has it over (or not over) the control. */
    bool pointerTo (juce::Point<int> screen, juce::Component& control, bool over)
    {
        x.movePointerTo (screen);
        // JUCE's own record of the component under the mouse, which its enter and exit events
        // update; isMouseOver would ask the server where the pointer is, and that round trip
        // can leave the motion event unread in JUCE's connection.
        return xtest::waitUntil ([&] { return control.isMouseOverOrDragging() == over; });
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Component* space = nullptr;
    QuendrilAudioProcessor processor;
    quendril::ParameterManager& registry = processor.getParameterManager();
    const juce::Point<int> outside { 1800, 1000 };
    /** Where the pointer goes to leave a control: inside the window, between the panels, so
        that JUCE hears it enter the interface there (a pointer gone from the window leaves
        JUCE's record of the component under it as it was). */
    juce::Point<int> elsewhere() { return onScreen ({ 345, 345 }); }
    std::unique_ptr<xtest::DesktopWindow> window;
};

class UnderXEditorHover : public UnderXEditorLooks,
                          public ::testing::WithParamInterface<Look>
{
protected:
    /** What the probe reads from the control in its present state. */
    ::testing::AssertionResult shows (juce::Component& control, juce::Colour expected)
    {
        const auto image = snapshot (control);
        if (GetParam().probe == Probe::centre)
            return guitest::pixelIs (image, image.getWidth() / 2, image.getHeight() / 2, expected, 3);

        // The pill's own colour, near its left end where no glyph reaches, under the text colour.
        const auto pill = image.getPixelAt (image.getHeight(), image.getHeight() / 2);
        auto darkest = pill;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x0 = 0; x0 < image.getWidth(); ++x0)
                if (image.getPixelAt (x0, y).getAlpha() == 0xFF && image.getPixelAt (x0, y).getBrightness() < darkest.getBrightness())
                    darkest = image.getPixelAt (x0, y);
        if (guitest::near (darkest, pill.overlaidWith (expected), 3))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "darkest text pixel #" << darkest.toDisplayString (true) << ", expected #"
                                             << pill.overlaidWith (expected).toDisplayString (true);
    }

    /** The control painted away from the pointer with its plain colour replaced by `colour`. */
    juce::Image paintedWith (juce::Component& control, juce::Colour colour)
    {
        const auto id = (int) GetParam().plainColourId;
        const auto wasSet = control.isColourSpecified (id);
        const auto before = control.findColour (id);
        control.setColour (id, colour);
        auto image = snapshot (control);
        if (wasSet)
            control.setColour (id, before);
        else
            control.removeColour (id);
        return image;
    }
};

std::string lookName (const ::testing::TestParamInfo<Look>& info) { return info.param.name; }
} // namespace

TEST_P (UnderXEditorHover, TheControlTakesItsHoveredLookOnlyUnderThePointer)
{
    const auto& look = GetParam();
    auto* control = space->getComponentAt (look.point);
    ASSERT_NE (control, nullptr);
    if (dynamic_cast<quendril::MultiStateButton*> (control->getParentComponent()) != nullptr)
    {
        ASSERT_TRUE (dynamic_cast<juce::Button*> (control)->getToggleState()) << "the lit one of the three";
    }

    const auto away = snapshot (*control);
    ASSERT_TRUE (pointerTo (onScreen (look.point), *control, true));
    const auto hovered = snapshot (*control);
    ASSERT_TRUE (pointerTo (elsewhere(), *control, false));
    const auto left = snapshot (*control);

    EXPECT_TRUE (slider_test::sameInRegion (left, away, away.getBounds(), 0)) << "the plain look again once the pointer has left";
    if (look.hovered != look.plain) // a colour at full brightness stays as it is when brightened
    {
        EXPECT_FALSE (slider_test::sameInRegion (hovered, away, away.getBounds(), 2)) << "no hovered look";
    }
    if (look.probe == Probe::colourReplaced)
    {
        EXPECT_TRUE (slider_test::sameInRegion (away, paintedWith (*control, look.plain), away.getBounds(), 2))
            << "the plain look is drawn in " << look.plain.toDisplayString (true);
        EXPECT_TRUE (slider_test::sameInRegion (hovered, paintedWith (*control, look.hovered), away.getBounds(), 2))
            << "the hovered look is the plain one in " << look.hovered.toDisplayString (true);
    }
    else
    {
        EXPECT_TRUE (shows (*control, look.plain)) << "away from the pointer";
        ASSERT_TRUE (pointerTo (onScreen (look.point), *control, true));
        EXPECT_TRUE (shows (*control, look.hovered)) << "under the pointer";
    }
}

INSTANTIATE_TEST_SUITE_P (Editor, UnderXEditorHover, ::testing::ValuesIn (looks), lookName);

TEST_F (UnderXEditorLooks, ThePowerSwitchSinksWhileHeldAndBrightensOnlyUnderThePointer)
{
    auto* power = dynamic_cast<quendril::PowerToggleButton*> (space->getComponentAt (juce::Point<int> (36, 49)));
    ASSERT_NE (power, nullptr);
    const auto lit = masterYellow, brighter = masterYellow.withMultipliedBrightness (1.4f);

    /** The top row of the symbol's stem drawn in the colour (at four times the size), -1 for none. */
    const auto symbolTop = [power] (juce::Colour colour) {
        const auto image = snapshot (*power);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int column = 0; column < image.getWidth(); ++column)
                if (guitest::near (image.getPixelAt (column, y), colour, 3))
                    return y;
        return -1;
    };

    ASSERT_TRUE (pointerTo (onScreen ({ 36, 49 }), *power, true));
    const auto hoveredTop = symbolTop (brighter);
    ASSERT_GE (hoveredTop, 0);

    x.setButtonHeld (true);
    ASSERT_TRUE (xtest::waitUntil ([&] { return power->isMouseButtonDown(); }));
    EXPECT_EQ (symbolTop (brighter), hoveredTop + 8) << "the face and symbol sink by 2 px";

    // Dragged off the switch with the button still held: the symbol is lit plainly again, and stays sunk.
    struct DragWatch : juce::MouseListener
    {
        void mouseDrag (const juce::MouseEvent& e) override { last = e.getPosition(); }
        juce::Point<int> last;
    } watch;
    power->addMouseListener (&watch, false);
    x.movePointerTo (elsewhere());
    ASSERT_TRUE (xtest::waitUntil ([&] { return ! power->getLocalBounds().contains (watch.last); }));
    power->removeMouseListener (&watch);
    EXPECT_EQ (symbolTop (brighter), -1);
    EXPECT_EQ (symbolTop (lit), hoveredTop + 8);

    x.setButtonHeld (false);
    ASSERT_TRUE (xtest::waitUntil ([&] { return ! power->isMouseButtonDown(); }));
    EXPECT_EQ (symbolTop (lit), hoveredTop) << "back up once released";
    EXPECT_EQ (registry.getValue ("power"), 1.0f) << "released away from it: no click";
}

TEST_F (UnderXEditorLooks, ASaveIconClickOpensTheSaveDialogAndCancellingItSavesNothing)
{
    const auto dialog = [] () -> juce::FileChooserDialogBox* {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                return box;
        return nullptr;
    };
    const auto presetFiles = [this] {
        return processor.getPresetRootDirectory().findChildFiles (juce::File::findFiles, true).size();
    };
    const auto before = presetFiles();
    ASSERT_EQ (dialog(), nullptr);

    x.movePointerTo (onScreen ({ 940, 49 }));
    ASSERT_TRUE (xtest::waitUntil ([&] { return space->getComponentAt (juce::Point<int> (940, 49))->isMouseOverOrDragging(); }));
    x.click();
    ASSERT_TRUE (xtest::waitUntil ([&] { return dialog() != nullptr; })) << "no save dialog";
    EXPECT_TRUE (dialog()->getTitle().containsIgnoreCase ("output file")) << dialog()->getTitle();

    dialog()->exitModalState (0);
    EXPECT_TRUE (xtest::waitUntil ([&] { return dialog() == nullptr; }));
    guitest::runMessageLoop (100);
    EXPECT_EQ (presetFiles(), before);
}
