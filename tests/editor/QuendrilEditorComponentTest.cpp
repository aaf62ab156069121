// The whole interface in the editor window: what lies where for the mouse, the header's roads to
// the preset library, the bypass overlay, and what a render shows.
#include "editor/BypassComponent.h"
#include "editor/PluginEditor.h"
#include "toolkit/ArrowButton.h"
#include "toolkit/PowerToggleButton.h"
#include "toolkit/PresetCombo.h"
#include "toolkit/PresetWindow.h"
#include "toolkit/QuendirlTextSlider.h"
#include "toolkit/QuendrilVerticalSlider.h"
#include "toolkit/SaveButton.h"
#include "toolkit/SaveWindow.h"
#include "toolkit/TextToggleButton.h"
#include "toolkit/WindowCloser.h"
#include "tests/framework/attachments/AttachmentTestSupport.h"
#include "tests/editor/EditorLook.h"
#include "tests/toolkit/PresetInterfaceTestSupport.h"

namespace
{
const auto panel = EditorLook::panel;

class EditorComponentTest : public PresetInterfaceTest
{
protected:
    void SetUp() override
    {
        // createEditor hands back a base editor pointer; the dynamic_cast gives null if it is some
        // other editor type, which the assertion below catches, and from here the unique_ptr owns
        // the editor.
        editor.reset (dynamic_cast<QuendrilAudioProcessorEditor*> (processor().createEditor()));
        ASSERT_NE (editor, nullptr);
        // The editor's first child is the design space, and every coordinate in these tests is in
        // its 1250 x 750 frame; the bounds assertion pins that frame before any point is used.
        space = editor->getChildComponent (0);
        ASSERT_EQ (space->getBounds(), juce::Rectangle<int> (0, 0, 1250, 750));
    }

    void TearDown() override { editor.reset(); }

    template <typename Widget>
    Widget* at (int x, int y)
    {
        // getComponentAt returns the deepest visible child under the point, so this names what a
        // mouse click would reach. It is null both when nothing lies there and when a component of
        // another type lies on top, which is how the tests see overlays and closers.
        return dynamic_cast<Widget*> (space->getComponentAt (x, y));
    }

    template <typename Widget>
    Widget& only()
    {
        // Only direct children of the space are searched, and when several match, the last one in
        // child order is kept.
        Widget* found = nullptr;
        for (auto* child : space->getChildren())
            if (auto* widget = dynamic_cast<Widget*> (child))
                found = widget;
        EXPECT_NE (found, nullptr);
        return *found;
    }

    /** True when a label showing `text` lies inside `area` of the design space. */
    bool labelInside (const juce::String& text, juce::Rectangle<int> area)
    {
        // The lambda is held in a std::function so that it can call itself. The search goes depth
        // first through every level, and the label's bounds are mapped into design-space
        // coordinates, so the whole label must lie inside `area`.
        std::function<bool (juce::Component&)> search = [&] (juce::Component& parent) {
            for (auto* child : parent.getChildren())
            {
                if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == text
                    && area.contains (space->getLocalArea (label, label->getLocalBounds())))
                    return true;
                if (search (*child))
                    return true;
            }
            return false;
        };
        return search (*space);
    }

    void click (juce::Component& target)
    {
        // The press and the release go straight to the target and skip hit-testing, so an overlay
        // lying on top of it does not stop this click.
        const auto centre = target.getLocalBounds().getCentre().toFloat();
        target.mouseDown (guitest::mouseEvent (target, centre));
        target.mouseUp (guitest::mouseEvent (target, centre));
    }

    void setPowerFromHost (float value)
    {
        // The write comes from a separate thread that is joined at once, so it arrives the way a
        // host change does, off the message thread. After the audio block, the message loop runs
        // so that the editor can react before the caller checks it.
        std::thread hostThread ([&] { params().setValue ("power", value); });
        hostThread.join();
        host->renderSilence (64); // the registry hands host changes on in the audio callback
        guitest::runMessageLoop (50);
    }

    std::unique_ptr<QuendrilAudioProcessorEditor> editor;
    juce::Component* space = nullptr;
};
} // namespace

TEST_F (EditorComponentTest, ChildrenLieWhereTheMouseFindsThem)
{
    // The Pre/Post selector lies above the sequencer panel; the trim multiplier is the rhythm panel's.
    auto* prePost = at<quendril::QuendirlTextSlider> (90, 215);
    ASSERT_NE (prePost, nullptr);
    // The Pre/Post selector is a direct child of the space, while the trim multiplier sits in a
    // nested panel, so the two parent checks test the nesting and not only the position.
    EXPECT_EQ (prePost->getParentComponent(), space);
    auto* trimMultiplier = at<quendril::QuendirlTextSlider> (745, 120);
    ASSERT_NE (trimMultiplier, nullptr);
    EXPECT_NE (trimMultiplier->getParentComponent(), space);
    EXPECT_NE (at<quendril::TextToggleButton> (255, 120), nullptr); // Sync
    EXPECT_NE (at<quendril::PowerToggleButton> (36, 49), nullptr);
    EXPECT_NE (at<quendril::SaveButton> (940, 49), nullptr);
    EXPECT_NE (at<quendril::PresetCombo> (600, 50), nullptr);

    // Both arrows are of the same type, so they are told apart only by where they lie: the
    // previous arrow must be the left one.
    auto* previous = at<quendril::ArrowButton> (405, 45);
    auto* next = at<quendril::ArrowButton> (975, 45);
    ASSERT_NE (previous, nullptr);
    ASSERT_NE (next, nullptr);
    EXPECT_NE (previous, next);
    EXPECT_LT (previous->getX(), next->getX());

    // The save panel is built but never part of the interface.
    for (auto* child : space->getChildren())
        EXPECT_EQ (dynamic_cast<quendril::SaveWindow*> (child), nullptr);
    // With power on, the overlay must not cover the middle of the editor.
    EXPECT_EQ (at<BypassComponent> (600, 400), nullptr);
}

TEST_F (EditorComponentTest, PanelsShowTheirTitlesInTheirOwnRectangles)
{
    // Each title is paired with the rectangle of the panel it belongs to. The four distortion
    // modes share a single panel rectangle, so each of those labels only needs to lie somewhere
    // inside it.
    const struct
    {
        const char* text;
        juce::Rectangle<int> panel;
    } titles[] = {
        { "Rhythm", { 70, 110, 695, 80 } },
        { "Master", { 773, 110, 407, 80 } },
        { "Sequencer", { 70, 200, 1110, 140 } },
        { "Drive", { 70, 350, 270, 390 } },
        { "Deep", { 70, 350, 270, 390 } },
        { "Plain", { 70, 350, 270, 390 } },
        { "Crisp", { 70, 350, 270, 390 } },
        { "Delay", { 350, 350, 550, 190 } },
        { "Reverb", { 350, 550, 550, 190 } },
        { "Filter", { 910, 350, 270, 390 } },
    };

    for (const auto& title : titles)
        EXPECT_TRUE (labelInside (title.text, title.panel)) << title.text;

    // The input and output faders, captioned "IN" and "OUT", at the window's two sides.
    EXPECT_NE (at<quendril::QuendrilVerticalSlider> (35, 400), nullptr);
    EXPECT_NE (at<quendril::QuendrilVerticalSlider> (1215, 400), nullptr);
}

TEST_F (EditorComponentTest, PowerOffLeavesOnlyThePowerSwitch)
{
    // The points cover Pre/Post, both arrows, the save icon, the preset bar, Sync, the trim
    // multiplier, the middle of the editor and the top-left corner.
    const juce::Point<int> points[] = { { 90, 215 }, { 405, 45 }, { 975, 45 }, { 940, 49 }, { 600, 50 },
                                        { 255, 120 }, { 745, 120 }, { 600, 400 }, { 5, 5 } };

    // After power goes off, the power switch is still what the mouse finds at its own spot, while
    // every other point hits the overlay.
    click (*at<quendril::PowerToggleButton> (36, 49));
    EXPECT_EQ (params().getValue ("power"), 0.0f);
    EXPECT_NE (at<quendril::PowerToggleButton> (36, 49), nullptr);
    for (auto point : points)
        EXPECT_NE (at<BypassComponent> (point.x, point.y), nullptr) << point.toString();

    // A second click turns power back on, and the overlay stops covering the middle.
    click (*at<quendril::PowerToggleButton> (36, 49));
    EXPECT_EQ (params().getValue ("power"), 1.0f);
    EXPECT_EQ (at<BypassComponent> (600, 400), nullptr);
}

TEST_F (EditorComponentTest, OpenBrowserGivesTheHeaderToTheCloser)
{
    // The browser already exists as a child before it is opened; the click on the bar only makes
    // it visible.
    auto& browser = only<quendril::PresetWindow>();
    click (*at<quendril::PresetCombo> (600, 50));
    ASSERT_TRUE (browser.isVisible());

    // While the browser is open, a WindowCloser lies over the header controls and over Pre/Post,
    // so a click there closes the browser instead of working the control beneath.
    for (auto point : { juce::Point<int> (405, 45), { 975, 45 }, { 940, 49 }, { 600, 50 }, { 90, 215 } })
        EXPECT_NE (at<quendril::WindowCloser> (point.x, point.y), nullptr) << point.toString();

    // A click on the closer hides both the closer and the browser, and the left arrow is what the
    // mouse finds again.
    click (*at<quendril::WindowCloser> (405, 45));
    EXPECT_FALSE (browser.isVisible());
    EXPECT_FALSE (only<quendril::WindowCloser>().isVisible());
    EXPECT_NE (at<quendril::ArrowButton> (405, 45), nullptr);
}

TEST_F (EditorComponentTest, PowerFromTheHostMovesTheOverlayAndClosesTheBrowser)
{
    auto& browser = only<quendril::PresetWindow>();
    auto& overlay = only<BypassComponent>();
    click (*at<quendril::PresetCombo> (600, 50));
    ASSERT_TRUE (browser.isVisible());

    // Power going off from the host must hide an open browser and turn the switch off, as well as
    // showing the overlay.
    setPowerFromHost (0.0f);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_FALSE (browser.isVisible());
    EXPECT_FALSE (only<quendril::PowerToggleButton>().getToggleState());

    // The overlay dims what lies below it, and leaves the power switch as it was.
    editor->setSize (1250, 750);
    overlay.setVisible (false);
    const auto lit = guitest::render (*editor);
    overlay.setVisible (true);
    const auto dimmed = guitest::render (*editor);
    EXPECT_TRUE (guitest::pixelIs (dimmed, 340, 90, lit.getPixelAt (340, 90).withMultipliedBrightness (0.5f), 3));
    for (auto point : { juce::Point<int> (36, 49), { 20, 49 }, { 36, 30 } })
        EXPECT_TRUE (guitest::pixelIs (dimmed, point.x, point.y, lit.getPixelAt (point.x, point.y), 3)) << point.toString();

    setPowerFromHost (1.0f);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (EditorComponentTest, ArrowsStepThroughThePresetsAndSaveAsksForAFile)
{
    // Both presets are in the User category, and A is loaded first. The right arrow then gives B
    // and the left arrow gives A again.
    const auto a = addPreset ("User/A.qzp", 0.2f);
    const auto b = addPreset ("User/B.qzp", 0.4f);
    ASSERT_TRUE (library().loadPreset ({ a, library().getCatFromLocation (a) }));

    click (*at<quendril::ArrowButton> (975, 45));
    EXPECT_EQ (library().getCurrentPreset().file, b);
    click (*at<quendril::ArrowButton> (405, 45));
    EXPECT_EQ (library().getCurrentPreset().file, a);

    // Without a screen the library's save dialog cannot open: nothing is written, nothing shown.
    const auto before = processor().getPresetRootDirectory().findChildFiles (juce::File::findFiles, true).size();
    click (*at<quendril::SaveButton> (940, 49));
    guitest::runMessageLoop();
    EXPECT_EQ (processor().getPresetRootDirectory().findChildFiles (juce::File::findFiles, true).size(), before);
    EXPECT_EQ (library().getCurrentPreset().file, a);
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);
}

TEST_F (EditorComponentTest, RenderShowsTheHeaderAndTheLogos)
{
    // The render is made at the editor's own size. Several panel points must show the panel
    // colour, one step column and the distortion plate must show theirs, and the gap at (345, 345)
    // must be darker than a panel.
    const auto image = guitest::render (*editor);
    EXPECT_TRUE (guitest::pixelIs (image, 340, 90, panel, 3));
    EXPECT_TRUE (guitest::pixelIs (image, 75, 115, panel, 3));
    EXPECT_TRUE (guitest::pixelIs (image, 145, 255, panel, 3));
    EXPECT_TRUE (guitest::pixelIs (image, 210, 255, EditorLook::stepColumn, 3));
    EXPECT_TRUE (guitest::pixelIs (image, 35, 737, panel, 3));
    EXPECT_TRUE (guitest::pixelIs (image, 250, 521, EditorLook::plate, 3)); // the distortion's
    const auto ground = image.getPixelAt (345, 345);
    EXPECT_LT (ground.getBrightness(), panel.getBrightness()) << ground.toDisplayString (true);

    // The company logo's white lies in its band and nowhere else in the header's right end.
    const auto& logo = EditorLook::companyLogo;
    // Each of the top 100 rows is scanned across the logo's x span, and any near-white pixel marks
    // the row. Every marked row must fall inside the logo's white band, and more than 20 marked
    // rows show that the logo was drawn at all.
    int whiteRows = 0;
    for (int y = 0; y < 100; ++y)
    {
        bool white = false;
        for (int x = logo.getX(); x < logo.getRight(); ++x)
            white = white || guitest::near (image.getPixelAt (x, y), juce::Colours::white, 3);
        if (white)
        {
            ++whiteRows;
            EXPECT_TRUE (y >= EditorLook::logoWhiteTop && y <= EditorLook::logoWhiteBottom) << "white at y " << y;
        }
    }
    EXPECT_GT (whiteRows, 20);
}

TEST_F (EditorComponentTest, HeaderControlsLieInTheirRectangles)
{
    // The expected bounds are in the space's coordinates, since getBounds is relative to the
    // parent. The arrows are found by hit-testing, so a miss would give null, which the assertion
    // in the loop catches.
    const struct
    {
        const char* name;
        juce::Component* child;
        juce::Rectangle<int> bounds;
    } header[] = {
        { "power", &only<quendril::PowerToggleButton>(), { 12, 25, 48, 48 } },
        { "preset bar", &only<quendril::PresetCombo>(), { 390, 35, 600, 29 } },
        { "save icon", &only<quendril::SaveButton>(), { 928, 41, 24, 17 } },
        { "browser", &only<quendril::PresetWindow>(), { 390, 69, 600, 450 } },
        { "left arrow", at<quendril::ArrowButton> (405, 45), { 399, 39, 13, 20 } },
        { "right arrow", at<quendril::ArrowButton> (975, 45), { 969, 39, 13, 20 } },
    };
    for (const auto& h : header)
    {
        ASSERT_NE (h.child, nullptr) << h.name;
        EXPECT_EQ (h.child->getBounds(), h.bounds) << h.name;
    }
}

TEST_F (EditorComponentTest, EachArrowStepsTheWayItPointsAcrossCategories)
{
    // A and B are in Bass and C is in Lead, and B is loaded. Right from B crosses into C, left
    // returns to B, left again gives A, and right gives B once more.
    const auto a = addPreset ("Bass/A.qzp", 0.2f);
    const auto b = addPreset ("Bass/B.qzp", 0.4f);
    const auto c = addPreset ("Lead/C.qzp", 0.6f);
    auto& left = *at<quendril::ArrowButton> (405, 45);
    auto& right = *at<quendril::ArrowButton> (975, 45);
    ASSERT_TRUE (library().loadPreset ({ b, library().getCatFromLocation (b) }));

    click (right);
    EXPECT_EQ (library().getCurrentPreset().file, c) << "into the next category";
    click (left);
    EXPECT_EQ (library().getCurrentPreset().file, b) << "back into the first";
    click (left);
    EXPECT_EQ (library().getCurrentPreset().file, a);
    click (right);
    EXPECT_EQ (library().getCurrentPreset().file, b);
}

TEST_F (EditorComponentTest, TheBarOpensTheBrowserInFrontAndARowClickLoadsItsPreset)
{
    // The number given to addPreset is what marker() reads back after that preset loads, so 40 at
    // the end shows that A's state actually took effect.
    const auto a = addPreset ("Bass/A.qzp", 40.0f);
    const auto b = addPreset ("Bass/B.qzp", 60.0f);
    ASSERT_TRUE (library().loadPreset ({ b, library().getCatFromLocation (b) }));
    click (*at<quendril::PresetCombo> (600, 50));
    // A pass of the message loop lets the browser finish opening before it is inspected.
    guitest::runMessageLoop();
    auto& browser = only<quendril::PresetWindow>();
    ASSERT_TRUE (browser.isVisible());

    // The row of A, found as the mouse finds it: nothing may lie over the open browser.
    const auto& presets = browser.getPresetModel().getPresets();
    // A's index in the model is used as its row number in the list box. getComponentForRowNumber
    // gives null for a row that has no component, which the assertion catches.
    const auto rowOfA = std::find_if (presets.begin(), presets.end(), [&] (const auto& p) { return p.file == a; });
    ASSERT_NE (rowOfA, presets.end());
    auto* row = browser.getPresetBox().getComponentForRowNumber ((int) std::distance (presets.begin(), rowOfA));
    ASSERT_NE (row, nullptr);
    // The row's centre is mapped into the space and hit-tested from there. Anything lying over the
    // open browser would be hit instead of the row, and the failure message names its type.
    const auto centre = space->getLocalPoint (row, row->getLocalBounds().getCentre());
    auto* hit = space->getComponentAt (centre);
    ASSERT_EQ (hit, row) << "the browser lies under " << (hit == nullptr ? "nothing" : typeid (*hit).name());

    click (*hit);
    EXPECT_EQ (library().getCurrentPreset().file, a);
    EXPECT_FLOAT_EQ (marker(), 40.0f);
}

namespace
{
/** The editor opened on a processor whose "power" (or a section's power) is already off. */
class EditorOpenedOff : public EditorComponentTest,
                        public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        // The parameter is switched off before the base SetUp builds the editor, so the editor
        // opens already off. The listener is added only afterwards, so opening itself is not
        // recorded.
        params().setValue (GetParam(), 0.0f);
        EditorComponentTest::SetUp();
        processor().addListener (&heard);
    }

    void TearDown() override
    {
        processor().removeListener (&heard);
        EditorComponentTest::TearDown();
    }

    /** A press and a release on whatever the mouse finds at the point. */
    void clickAt (juce::Point<int> point)
    {
        // Unlike click, this hit-tests first, so the press lands on whatever lies on top, the
        // overlay included. The point is then mapped into the target's own coordinates. The
        // assertion returns only from this helper.
        auto* target = space->getComponentAt (point);
        ASSERT_NE (target, nullptr);
        const auto local = target->getLocalPoint (space, point).toFloat();
        target->mouseDown (guitest::mouseEvent (*target, local));
        target->mouseUp (guitest::mouseEvent (*target, local));
    }

    // Records what reaches the host; an empty events() string means nothing was heard.
    attachment_test::HostRecord heard;
};

/** A point inside every kind of control, all over the editor. */
const juce::Point<int> controlPoints[] = { { 90, 215 },  { 405, 45 },  { 975, 45 },  { 940, 49 },  { 600, 50 },
                                           { 255, 120 }, { 745, 120 }, { 420, 150 }, { 910, 150 }, { 1090, 150 },
                                           { 172, 255 }, { 172, 290 }, { 172, 322 }, { 137, 455 }, { 165, 680 },
                                           { 384, 460 }, { 560, 516 }, { 620, 660 }, { 985, 455 }, { 955, 682 },
                                           { 35, 400 },  { 1215, 400 } };

// These are the rectangles of the distortion, delay, reverb and filter panels, the same ones the
// title test uses.
const juce::Rectangle<int> sectionAreas[] = { { 70, 350, 270, 390 }, { 350, 350, 550, 190 }, { 350, 550, 550, 190 },
                                              { 910, 350, 270, 390 } };
} // namespace

TEST_P (EditorOpenedOff, OnlyThePowerSwitchTakesClicksFromTheStart)
{
    const juce::String id (GetParam());
    // With the whole plugin off, the overlay shows at once and the header is dimmed to half
    // brightness. Clicks on every control point must reach nothing, and only the power switch may
    // turn power back on.
    if (id == "power")
    {
        EXPECT_TRUE (only<BypassComponent>().isVisible());
        editor->setSize (1250, 750);
        const auto image = guitest::render (*editor);
        EXPECT_TRUE (guitest::pixelIs (image, 340, 90, panel.withMultipliedBrightness (0.5f), 3)) << "dimmed at once";
        EXPECT_TRUE (guitest::pixelIs (image, 75, 115, panel.withMultipliedBrightness (0.5f), 3));

        for (auto point : controlPoints)
            clickAt (point);
        EXPECT_EQ (heard.events(), "") << "a click got through the overlay";

        clickAt (EditorLook::powerSwitch);
        EXPECT_EQ (params().getValue ("power"), 1.0f);
        EXPECT_FALSE (only<BypassComponent>().isVisible());
        return;
    }

    // A section off: its controls are disabled at once and clicks on them move nothing.
    EXPECT_FALSE (only<BypassComponent>().isVisible());
    juce::Component* section = nullptr;
    for (auto* child : space->getChildren())
        for (const auto& area : sectionAreas)
            if (child->getBounds() == area && child->getChildren().size() > 0
                && std::any_of (child->getChildren().begin(), child->getChildren().end(), [] (auto* c) { return ! c->isEnabled(); }))
                section = child;
    ASSERT_NE (section, nullptr) << "no panel has a disabled control";
    // Exactly one child of the section may stay enabled, and it must be a Button, which is the
    // section's power switch, shown as off.
    juce::Button* powerSwitch = nullptr;
    for (auto* child : section->getChildren())
        if (child->isEnabled())
        {
            EXPECT_EQ (powerSwitch, nullptr) << "more than one child enabled";
            powerSwitch = dynamic_cast<juce::Button*> (child);
        }
    ASSERT_NE (powerSwitch, nullptr);
    EXPECT_FALSE (powerSwitch->getToggleState());

    // Only the control points that fall inside the section are clicked; both the points and the
    // bounds are in space coordinates.
    for (auto point : controlPoints)
        if (section->getBounds().contains (point))
            clickAt (point);
    EXPECT_EQ (heard.events(), "") << "a click reached a disabled control";

    // The switch's centre is mapped into space coordinates so that clickAt finds it by
    // hit-testing. Afterwards the parameter is on and every child of the section is enabled again.
    clickAt (space->getLocalPoint (powerSwitch, powerSwitch->getLocalBounds().getCentre()));
    EXPECT_EQ (params().getValue (id), 1.0f);
    for (auto* child : section->getChildren())
        EXPECT_TRUE (child->isEnabled());
}

// Five instances: one for the plugin's main "power" and one for the power of each of the four
// sections.
INSTANTIATE_TEST_SUITE_P (Powers, EditorOpenedOff,
                          ::testing::Values ("power", "distortion_power", "delay_power", "reverb_power", "filter_power"));
