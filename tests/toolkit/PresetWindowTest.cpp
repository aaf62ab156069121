// The preset browser over a temporary preset root: its layout, the stable category order,
// following the current preset (also when the report comes from the host's thread), presses and
// hover on the rows, list changes, and the colours it takes from the palette.
#include "toolkit/ColourIds.h"
#include "toolkit/PresetWindow.h"
#include "tests/toolkit/PresetInterfaceTestSupport.h"

namespace
{
namespace ids = quendril::ColourIds;

// Five distinct text colours, set on the browser by makeBrowser, so a render can tell selected,
// hovered and plain rows apart in each list.
const auto selectedCategory = juce::Colours::blue;
const auto hoveredCategory = juce::Colours::red;
const auto otherCategory = juce::Colour (0xFF00C000);
const auto selectedPreset = juce::Colours::magenta;
const auto otherPreset = juce::Colour (0xFFFF8000);

// The browser's geometry at 600 x 450, as LaysOutTwoListsBelowATwelvePixelStrip checks: a 12-pixel
// strip on top, 33-pixel rows, and a 222-pixel category list beside a 378-pixel preset list.
constexpr int top = 12, rowHeight = 33, categoryWidth = 222;

/** True when some pixel of the area shows the colour nearly unblended: text drawn in it. */
bool showsInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // The wide margin given to guitest::near lets a text pixel count even when it is not drawn at
    // full strength; the scan stops at the first match, so one such pixel is enough.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (guitest::near (image.getPixelAt (x, y), colour, 60))
                return true;
    // An area with no pixels, or none near the colour, shows no ink.
    return false;
}

// Rows of an unscrolled list: category row 1, for example, is x 0, y 12 + 33 = 45, 222 x 33.
juce::Rectangle<int> categoryRow (int row) { return { 0, top + row * rowHeight, categoryWidth, rowHeight }; }
// Preset rows start where the category list ends, at x 222, and span 378, reaching the browser's
// right edge at 600.
juce::Rectangle<int> presetRow (int row) { return { categoryWidth, top + row * rowHeight, 378, rowHeight }; }

// The names in the order the preset model holds them, which is the order of the rows.
juce::StringArray presetNames (quendril::PresetWindow& browser)
{
    juce::StringArray names;
    for (const auto& preset : browser.getPresetModel().getPresets())
        names.add (preset.name.toString());
    return names;
}

// Every test starts with five presets in two categories, User holding U1 and U2 and Bass holding
// B1 to B3.
class PresetBrowser : public PresetInterfaceTest
{
protected:
    void SetUp() override
    {
        // User is written before Bass, and the category order the tests below expect lists User
        // first.
        u1 = addPreset ("User/U1.qzp");
        u2 = addPreset ("User/U2.qzp");
        b1 = addPreset ("Bass/B1.qzp");
        b2 = addPreset ("Bass/B2.qzp");
        b3 = addPreset ("Bass/B3.qzp");
    }

    /** A browser 600 x 450, shown, with text colours that tell the rows' states apart. */
    std::unique_ptr<quendril::PresetWindow> makeBrowser()
    {
        auto made = std::make_unique<quendril::PresetWindow> (library());
        made->setLookAndFeel (&lnf);
        // The colours are set on the browser itself, so its lists find them there before the
        // palette.
        made->setColour (ids::CategoryList::selectedText, selectedCategory);
        made->setColour (ids::CategoryList::hoveredText, hoveredCategory);
        made->setColour (ids::CategoryList::text, otherCategory);
        made->setColour (ids::PresetList::selectedText, selectedPreset);
        made->setColour (ids::PresetList::text, otherPreset);
        // The same 600 x 450 that the geometry constants above describe.
        made->setBounds (0, 0, 600, 450);
        made->setVisible (true);
        return made;
    }

    void TearDown() override
    {
        // A test may already have destroyed the browser, so it is cleared only if still there, and
        // always before the fixture's look-and-feel goes.
        if (browser != nullptr)
            browser->setLookAndFeel (nullptr);
        browser.reset();
    }

    /** A press at a position of the browser, as its mouse listener hears it. */
    void pressAt (int x, int y) { browser->mouseDown (guitest::mouseEvent (*browser, juce::Point<int> (x, y).toFloat())); }

    /** A press on a preset row: the row loads its preset, then the browser hears the press. */
    void pressPresetRow (int row)
    {
        // JUCE gives no component for a row that is not on screen, and the assertion then ends the
        // helper without pressing anything.
        auto* rowComponent = browser->getPresetBox().getComponentForRowNumber (row);
        ASSERT_NE (rowComponent, nullptr);
        // A point inside the row component, in its own coordinates.
        const auto position = juce::Point<float> (40.0f, 10.0f);
        rowComponent->mouseDown (guitest::mouseEvent (*rowComponent, position));
        // The same press then reaches the browser at the matching point: row 2 is at x 222 + 40 =
        // 262, y 12 + 2 * 33 + 10 = 88.
        pressAt (categoryWidth + 40, top + row * rowHeight + 10);
    }

    juce::String shownCategory()
    {
        // The selected row indexes the shown categories, so this names the category the list
        // marks.
        return browser->getCategoryModel().getShownCategories()[browser->getCategoryBox().getSelectedRow()];
    }

    // -1 when no preset row is selected.
    int selectedPresetRow() { return browser->getPresetBox().getSelectedRow(); }

    juce::File u1, u2, b1, b2, b3;
    std::unique_ptr<quendril::PresetWindow> browser;
};
} // namespace

TEST_F (PresetBrowser, LaysOutTwoListsBelowATwelvePixelStrip)
{
    browser = makeBrowser();

    // Width 1 leaves the category list no width and the preset list all of it; height 37 leaves
    // lists 37 - 12 = 25 high with one-pixel rows; height 5 gives lists of zero height, not
    // negative.
    const struct
    {
        int width, height;
        juce::Rectangle<int> categories, presets;
        int rowHeight;
    } cases[] = {
        { 600, 450, { 0, 12, 222, 438 }, { 222, 12, 378, 438 }, 33 },
        { 1, 450, { 0, 12, 0, 438 }, { 0, 12, 1, 438 }, 33 },
        { 600, 37, { 0, 12, 222, 25 }, { 222, 12, 378, 25 }, 1 },
        { 600, 5, { 0, 12, 222, 0 }, { 222, 12, 378, 0 }, 1 },
    };

    for (const auto& c : cases)
    {
        browser->setSize (c.width, c.height);
        EXPECT_EQ (browser->getCategoryBox().getBounds(), c.categories) << c.width << " x " << c.height;
        EXPECT_EQ (browser->getPresetBox().getBounds(), c.presets) << c.width << " x " << c.height;
        EXPECT_EQ (browser->getCategoryBox().getRowHeight(), c.rowHeight) << c.width << " x " << c.height;
        EXPECT_EQ (browser->getPresetBox().getRowHeight(), c.rowHeight) << c.width << " x " << c.height;
        // Rendering at each size also runs the paint code at these narrow and flat sizes.
        guitest::render (*browser);
    }

    EXPECT_EQ (browser->getCategoryBox().getName(), "Category Box");
    EXPECT_EQ (browser->getPresetBox().getName(), "Preset Box");
}

// Bass and bass stay two categories, so the categories are told apart by case.
TEST_F (PresetBrowser, CategoriesComeInAStableOrder)
{
    addPreset ("Factory/F1.qzp");
    addPreset ("bass/low.qzp");
    browser = makeBrowser();
    EXPECT_EQ (browser->getCategoryModel().getShownCategories(), (juce::StringArray { "User", "Bass", "Factory", "bass" }));
    EXPECT_EQ (browser->getCategoryModel().getNumRows(), 4);

    // A category added later can take first place once the browser hears of the list change; the
    // test fixes the exact order.
    addPreset ("Factory Presets/Init.qzp");
    browser->presetListChanged();
    EXPECT_EQ (browser->getCategoryModel().getShownCategories(),
               (juce::StringArray { "Factory Presets", "User", "Bass", "Factory", "bass" }));

    // Turning on the All category puts it first in the model's categories without another
    // presetListChanged call.
    library().showAllCategory = true;
    EXPECT_EQ (browser->getCategoryModel().getCategories()[0], "All");
}

TEST_F (PresetBrowser, FollowsTheCurrentPresetToItsCategoryAndRow)
{
    // B2 is the second of the Bass presets, so the browser opens on Bass with row 1 selected.
    ASSERT_TRUE (library().loadPreset ({ b2, "Bass" }));
    browser = makeBrowser();
    EXPECT_EQ (shownCategory(), "Bass");
    EXPECT_EQ (presetNames (*browser), (juce::StringArray { "B1", "B2", "B3" }));
    EXPECT_EQ (selectedPresetRow(), 1);

    // A load reaches the browser without a call from the test: it follows the library's current
    // preset.
    ASSERT_TRUE (library().loadPreset ({ u2, "User" }));
    EXPECT_EQ (shownCategory(), "User");
    EXPECT_EQ (presetNames (*browser), (juce::StringArray { "U1", "U2" }));
    EXPECT_EQ (selectedPresetRow(), 1);

    // User is category row 0, so row 1, Bass, must show only the plain colour; in the preset list
    // U2 is row 1 and U1 row 0.
    const auto image = guitest::render (*browser);
    EXPECT_TRUE (showsInk (image, categoryRow (0), selectedCategory));
    EXPECT_TRUE (showsInk (image, categoryRow (1), otherCategory));
    EXPECT_FALSE (showsInk (image, categoryRow (1), selectedCategory));
    EXPECT_TRUE (showsInk (image, presetRow (1), selectedPreset));
    EXPECT_TRUE (showsInk (image, presetRow (0), otherPreset));
    EXPECT_FALSE (showsInk (image, presetRow (0), selectedPreset));
}

TEST_F (PresetBrowser, AReportFromTheHostsThreadIsFollowedOnTheMessageThread)
{
    ASSERT_TRUE (library().loadPreset ({ u2, "User" }));
    // Each state is captured while its preset is current, so restoring it reports that preset.
    const auto stateU2 = stateWith ({});
    ASSERT_TRUE (library().loadPreset ({ b3, "Bass" }));
    const auto stateB3 = stateWith ({});
    ASSERT_TRUE (library().loadPreset ({ b1, "Bass" }));
    browser = makeBrowser();

    // Any JUCE assertion about a list touched off the message thread fails the test.
    restoreOnHostThread ({ stateB3, stateU2 });
    // Right after the restores, on this thread, the browser still shows B1, row 0 of Bass.
    EXPECT_EQ (shownCategory(), "Bass");
    EXPECT_EQ (selectedPresetRow(), 0);

    // After a loop turn the last state restored, naming U2, decides: User is shown with U2 at row
    // 1.
    guitest::runMessageLoop();
    EXPECT_EQ (shownCategory(), "User");
    EXPECT_EQ (presetNames (*browser), (juce::StringArray { "U1", "U2" }));
    EXPECT_EQ (selectedPresetRow(), 1);

    // A browser closed before the loop turn is left alone.
    restoreOnHostThread ({ stateB3 });
    // The browser is destroyed while a report from the restore is still waiting; draining the
    // queue then delivers it, and the test fails if that touches the destroyed browser.
    browser->setLookAndFeel (nullptr);
    browser.reset();
    drainMessageQueue();
}

TEST_F (PresetBrowser, APresetTheListsDoNotHoldSelectsTheFirstCategoryAndNoPreset)
{
    ASSERT_TRUE (library().loadPreset ({ b2, "Bass" }));
    browser = makeBrowser();

    browser->presetChanged (Preset()); // the library's invalid preset, no file
    EXPECT_EQ (browser->getCategoryBox().getSelectedRow(), 0);
    // The first category is User, so its presets are listed, none of them selected.
    EXPECT_EQ (presetNames (*browser), (juce::StringArray { "U1", "U2" }));
    EXPECT_EQ (selectedPresetRow(), -1);

    // A file named in Bass that is not there is treated the same way: the first category, no
    // preset selected.
    browser->presetChanged ({ library().getRootDirectory().getChildFile ("Bass/Gone.qzp"), "Bass" });
    EXPECT_EQ (browser->getCategoryBox().getSelectedRow(), 0);
    EXPECT_EQ (selectedPresetRow(), -1);
}

TEST_F (PresetBrowser, APressOnAPresetRowLoadsItAndTheReportSelectsThatRow)
{
    ASSERT_TRUE (library().loadPreset ({ u1, "User" }));
    browser = makeBrowser();

    // y 12 + 33 + 10 = 55 falls in category row 1; showing Bass selects no preset, since U1 stays
    // current.
    pressAt (40, top + rowHeight + 10); // the Bass row
    EXPECT_EQ (shownCategory(), "Bass");
    EXPECT_EQ (selectedPresetRow(), -1) << "the current preset is not in Bass";

    // Row 2 of Bass holds B3; the load's report then selects that row.
    pressPresetRow (2);
    EXPECT_EQ (library().getCurrentPreset().file, b3);
    EXPECT_EQ (shownCategory(), "Bass");
    EXPECT_EQ (selectedPresetRow(), 2);
    EXPECT_TRUE (showsInk (guitest::render (*browser), presetRow (2), selectedPreset));
}

TEST_F (PresetBrowser, APressWhoseReportDeletesItsOwnRowLoadsThatRowsPreset)
{
    ASSERT_TRUE (library().loadPreset ({ b1, "Bass" }));
    browser = makeBrowser();

    // The load rescans and drops B1, whose file has gone: the list shrinks under the pressed row.
    ASSERT_TRUE (b1.deleteFile());
    // The press loads B3, the rescan drops B1, and the report moves B3 up to row 1, leaving no row
    // 2 on screen.
    pressPresetRow (2);
    EXPECT_EQ (library().getCurrentPreset().file, b3);
    EXPECT_EQ (presetNames (*browser), (juce::StringArray { "B2", "B3" }));
    EXPECT_EQ (selectedPresetRow(), 1);
    EXPECT_EQ (browser->getPresetBox().getComponentForRowNumber (2), nullptr);
}

TEST_F (PresetBrowser, PressesOutsideTheRowsSelectNothing)
{
    // M01 to M16 in one category; M03 is row 2.
    for (int i = 1; i <= 16; ++i)
        addPreset ("Many/M" + juce::String (i).paddedLeft ('0', 2) + ".qzp");
    const auto m03 = library().getRootDirectory().getChildFile ("Many/M03.qzp");
    ASSERT_TRUE (library().loadPreset ({ m03, "Many" }));
    browser = makeBrowser();
    ASSERT_EQ (shownCategory(), "Many");
    ASSERT_EQ (selectedPresetRow(), 2);
    // 16 rows of 33 pixels, 528, exceed the 438 the list has at this size.
    ASSERT_TRUE (browser->getPresetBox().getVerticalScrollBar().isVisible()) << "16 rows do not fit";

    // Two pixels past the preset list's view width lands inside its vertical scroll bar.
    const auto scrollBarX = categoryWidth + browser->getPresetBox().getViewport()->getViewWidth() + 2;
    const struct
    {
        const char* where;
        int x, y;
    } presses[] = {
        { "the strip above the category list", 40, 5 },
        { "the strip above the preset list", 300, 5 },
        { "below the last category row", 40, top + 3 * rowHeight + 5 },
        { "the preset list's scroll bar", scrollBarX, top + 5 * rowHeight + 10 },
    };

    // None of these presses may change the category shown or the selected preset.
    for (const auto& press : presses)
    {
        pressAt (press.x, press.y);
        EXPECT_EQ (shownCategory(), "Many") << press.where;
        EXPECT_EQ (selectedPresetRow(), 2) << press.where;
    }

    // y 12 + 5 * 33 + 10 = 187 at x 300 lies in preset row 5, M06.
    pressAt (300, top + 5 * rowHeight + 10);
    EXPECT_EQ (selectedPresetRow(), 5) << "a press on a row selects it";
}

TEST_F (PresetBrowser, HoverColoursTheCategoryRowUnderTheMouse)
{
    ASSERT_TRUE (library().loadPreset ({ u1, "User" }));
    browser = makeBrowser();
    // Moves reach the browser in its own coordinates, as its mouse listener hears them.
    const auto moveTo = [this] (int x, int y) { browser->mouseMove (guitest::mouseEvent (*browser, juce::Point<int> (x, y).toFloat())); };

    // Category row 1, Bass, is not selected, so under the mouse it takes the hover colour instead
    // of the plain one.
    moveTo (40, top + rowHeight + 10);
    EXPECT_EQ (browser->getCategoryModel().hoveredRow, 1);
    auto image = guitest::render (*browser);
    EXPECT_TRUE (showsInk (image, categoryRow (1), hoveredCategory));
    EXPECT_FALSE (showsInk (image, categoryRow (1), otherCategory));

    // y 5 is in the 12-pixel strip above the rows.
    moveTo (40, 5);
    EXPECT_EQ (browser->getCategoryModel().hoveredRow, -1) << "the strip above the list is no row";

    // x 300 is over the preset list, which clears the category hover.
    moveTo (300, top + rowHeight + 10);
    EXPECT_EQ (browser->getCategoryModel().hoveredRow, -1);
    EXPECT_TRUE (showsInk (guitest::render (*browser), categoryRow (1), otherCategory));

    // A selected row keeps its colour under the mouse; leaving the browser clears the hover.
    moveTo (40, top + 10);
    EXPECT_EQ (browser->getCategoryModel().hoveredRow, 0);
    EXPECT_TRUE (showsInk (guitest::render (*browser), categoryRow (0), selectedCategory));
    // x 700 lies outside the 600-pixel browser.
    browser->mouseExit (guitest::mouseEvent (*browser, { 700.0f, 10.0f }));
    EXPECT_EQ (browser->getCategoryModel().hoveredRow, -1);

    EXPECT_EQ (browser->getCategoryModel().getMouseCursorForRow (0), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (PresetBrowser, AListChangeRefreshesBothListsAndKeepsTheCategoryShown)
{
    ASSERT_TRUE (library().loadPreset ({ u1, "User" }));
    browser = makeBrowser();
    // Category row 1 is Bass; the test then checks that a list change keeps it shown.
    pressAt (40, top + rowHeight + 10);
    ASSERT_EQ (shownCategory(), "Bass");

    // A new category sorts before Bass; Bass gains a preset.
    addPreset ("Alpha/A1.qzp");
    addPreset ("Bass/B4.qzp");
    browser->presetListChanged();
    EXPECT_EQ (browser->getCategoryModel().getShownCategories(), (juce::StringArray { "User", "Alpha", "Bass" }));
    EXPECT_EQ (shownCategory(), "Bass");
    EXPECT_EQ (presetNames (*browser), (juce::StringArray { "B1", "B2", "B3", "B4" }));

    // As the library delivers it: posted after a rescan that found something.
    const auto b4 = library().getRootDirectory().getChildFile ("Bass/B4.qzp");
    ASSERT_TRUE (b4.deleteFile());
    // The rescan finds that B4 is gone and posts its report; draining the queue delivers it to the
    // browser.
    library().rescanAndUpdate();
    drainMessageQueue();
    // The report follows the current preset, U1, and so moves the browser back to User.
    EXPECT_EQ (shownCategory(), "User") << "the rescan's report follows the current preset";
    // Alpha now sits between User and Bass, so Bass is row 2: y 12 + 2 * 33 + 10 = 88.
    pressAt (40, top + 2 * rowHeight + 10);
    EXPECT_EQ (presetNames (*browser), (juce::StringArray { "B1", "B2", "B3" }));
}

TEST_F (PresetBrowser, TheAllCategoryListsEveryPresetAndStaysSelected)
{
    library().showAllCategory = true;
    ASSERT_TRUE (library().loadPreset ({ b2, "Bass" }));
    browser = makeBrowser();
    EXPECT_EQ (browser->getCategoryModel().getShownCategories(), (juce::StringArray { "All", "User", "Bass" }));

    // Row 0 is All; it lists Bass before User, so B2 is at index 1 of the five.
    pressAt (40, top + 10);
    EXPECT_EQ (shownCategory(), "All");
    EXPECT_EQ (presetNames (*browser), (juce::StringArray { "B1", "B2", "B3", "U1", "U2" }));
    EXPECT_EQ (selectedPresetRow(), 1);

    // Loading U2 keeps All shown and moves the selection to index 4, where U2 stands.
    ASSERT_TRUE (library().loadPreset ({ u2, "User" }));
    EXPECT_EQ (shownCategory(), "All");
    EXPECT_EQ (selectedPresetRow(), 4);
}

TEST_F (PresetBrowser, PaintsThePanelFromThePalette)
{
    browser = makeBrowser();
    const auto image = guitest::render (*browser);

    // A point well inside the panel, away from the corners and the lists' text.
    EXPECT_TRUE (guitest::pixelIs (image, 590, 440, juce::Colours::white)) << "the panel's fill";
    EXPECT_TRUE (guitest::pixelIs (image, 0, 0, juce::Colours::transparentBlack)) << "a rounded corner";
    EXPECT_LT (image.getPixelAt (300, 0).getBrightness(), 0.9f) << "the thin black outline";
    // Pixels on the line at x 222 are darker than the white panel; eight pixels right of it the
    // fill is white again.
    EXPECT_LT (image.getPixelAt (categoryWidth, 300).getBrightness(), 0.95f) << "the line between the lists";
    EXPECT_TRUE (guitest::pixelIs (image, categoryWidth + 8, 300, juce::Colours::white));
    EXPECT_EQ (browser->getPresetBox().getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId),
               juce::Colours::black);
    EXPECT_EQ (browser->getCategoryBox().getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId),
               juce::Colours::black);
}
