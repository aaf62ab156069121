// The combo that steps back one choice per press and shows level bars or filter-slope icons.
#include "toolkit/ClickThroughCombo.h"
#include "toolkit/ColourIds.h"
#include "tests/toolkit/ControlTestSupport.h"

using namespace control_test;
using Combo = quendril::ClickThroughCombo;

namespace
{
// Every combo is kept in `owned` and placed in the base class's panel. The destructor detaches
// them from the panel before `owned`, a member of this class, deletes them.
class ClickThroughCombo : public ControlTest
{
protected:
    ~ClickThroughCombo() override { panel.removeAllChildren(); }

    /** A combo the size of the images: its inner area is exactly 102 x 24 at (9, 11). */
    Combo& place (std::unique_ptr<Combo> made)
    {
        // The reference is taken before the move. Moving a unique_ptr leaves the object where it
        // is, so the reference stays valid.
        auto& combo = *made;
        combo.setBounds (0, 0, 120, 46);
        panel.addAndMakeVisible (combo);
        owned.push_back (std::move (made));
        return combo;
    }

    // Bound to "level": four choices, with index 2 selected by default in the base class.
    Combo& bound (Combo::Type type = Combo::Type::LevelBars)
    {
        return place (std::make_unique<Combo> (registry, "level", type));
    }

    // An empty id binds no parameter. Item ids start at 1, because a JUCE combo box reserves 0 for
    // "no selection".
    Combo& unbound (int items, Combo::Type type = Combo::Type::LevelBars)
    {
        auto& combo = place (std::make_unique<Combo> (registry, juce::String(), type));
        for (int i = 0; i < items; ++i)
            combo.addItem ("item " + juce::String (i), i + 1);
        return combo;
    }

    std::vector<std::unique_ptr<Combo>> owned;
};

/** The brightness at the middle of the given quarter of the inner area. */
float quarterBrightness (const juce::Image& image, int quarter)
{
    // The inner area starts at x 9, and each quarter is 25 px wide, so +12 is the quarter's
    // middle; y 23 is 11 + 12. For example, quarter 2 reads x 71.
    return image.getPixelAt (9 + quarter * 25 + 12, 23).getPerceivedBrightness();
}
} // namespace

// From index 2, presses step to 1 and 0, wrap to 3, then come back to 2. Each step is checked on
// the combo at once, and on the parameter only after the message loop has run.
TEST_F (ClickThroughCombo, EachPressSelectsThePreviousItemAndTheParameterFollowsFromTheQueue)
{
    auto& combo = bound();
    ASSERT_EQ (combo.getNumItems(), 4);
    ASSERT_EQ (combo.getSelectedItemIndex(), 2);
    EXPECT_EQ (combo.getItemText (0), "Low");

    for (const int expected : { 1, 0, 3, 2 })
    {
        click (combo);
        EXPECT_EQ (combo.getSelectedItemIndex(), expected);
        EXPECT_NE (registry.getValue ("level"), (float) expected) << "not before the message loop turns";
        EXPECT_TRUE (runLoopUntil ([&] { return registry.getValue ("level") == (float) expected; })) << expected;
        EXPECT_FALSE (combo.isPopupActive());
    }
}

// Right, ctrl-left, middle and alt-shift-left presses each step back by one.
TEST_F (ClickThroughCombo, EveryButtonAndModifierStepsButNotWhileDisabledAndNoListOpens)
{
    auto& combo = bound();
    const juce::ModifierKeys presses[] = {
        juce::ModifierKeys::rightButtonModifier,
        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier),
        juce::ModifierKeys::middleButtonModifier,
        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier),
    };
    int expected = 2;
    for (const auto& mods : presses)
    {
        click (combo, mods);
        // Wraps from the first item to the last, as the combo does: 0 becomes 3.
        expected = expected == 0 ? 3 : expected - 1;
        EXPECT_EQ (combo.getSelectedItemIndex(), expected) << mods.getRawFlags();
    }
    EXPECT_TRUE (runLoopUntil ([&] { return registry.getValue ("level") == (float) expected; }));
    EXPECT_FALSE (combo.isPopupActive());

    // Disabled, by itself or through its panel: presses change nothing.
    combo.setEnabled (false);
    // One press while the combo itself is disabled, and one while only its panel is.
    click (combo);
    combo.setEnabled (true);
    panel.setEnabled (false);
    click (combo);
    panel.setEnabled (true);
    EXPECT_EQ (combo.getSelectedItemIndex(), expected);
    // dismissAllActiveMenus returns false when no menu was open.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "no menu was opened";
    EXPECT_FALSE (combo.getWantsKeyboardFocus());
}

// With five or three items, a press from no selection goes to the last one (4 or 2). With two or
// one item it goes to the first. With none, the selection stays at -1.
TEST_F (ClickThroughCombo, FromNoSelectionAPressGoesToTheLastOfThreeOrMoreElseToTheFirst)
{
    const struct
    {
        int items, selected;
    } cases[] = { { 5, 4 }, { 3, 2 }, { 2, 0 }, { 1, 0 }, { 0, -1 } };

    for (const auto& c : cases)
    {
        auto& combo = unbound (c.items);
        ASSERT_EQ (combo.getSelectedItemIndex(), -1);
        click (combo);
        EXPECT_EQ (combo.getSelectedItemIndex(), c.selected) << c.items << " items";
        // A short turn of the loop lets the previous combo's queued work finish before the next
        // case starts.
        guitest::runMessageLoop (5);
    }
}

TEST_F (ClickThroughCombo, LevelBarsRiseInOpacityUpToTheSelectedItem)
{
    auto& combo = bound();
    // An unbound combo with no selection draws only its plate, with no lit bar, and gives the
    // baseline brightness.
    const auto plateOnly = quarterBrightness (guitest::render (place (std::make_unique<Combo> (registry, juce::String(), Combo::Type::LevelBars))), 0);

    // At level 0 only the first bar is lit; the others stay at plate brightness.
    registry.setValue ("level", 0.0f);
    auto image = guitest::render (combo);
    EXPECT_GT (quarterBrightness (image, 0), plateOnly + 0.1f);
    for (int quarter = 1; quarter < 4; ++quarter)
        EXPECT_NEAR (quarterBrightness (image, quarter), plateOnly, 0.02f) << quarter;

    // At level 3 each quarter is at least 0.1 brighter than the one before it.
    registry.setValue ("level", 3.0f);
    image = guitest::render (combo);
    for (int quarter = 1; quarter < 4; ++quarter)
        EXPECT_GT (quarterBrightness (image, quarter), quarterBrightness (image, quarter - 1) + 0.1f) << quarter;
    EXPECT_TRUE (guitest::pixelIs (image, 9 + 3 * 25 + 12, 23, juce::Colours::white, 2)) << "the last bar is opaque";

    // The bars keep half a pixel clear on each side: the boundary column between two is fainter.
    EXPECT_LT (image.getPixelAt (9 + 25, 23).getPerceivedBrightness(), quarterBrightness (image, 1) - 0.05f);

    // The colour set on the combo wins.
    combo.setColour (quendril::ColourIds::ClickThroughCombo::outlineAndBars, juce::Colours::red);
    EXPECT_TRUE (guitest::pixelIs (guitest::render (combo), 9 + 3 * 25 + 12, 23, juce::Colours::red, 2));
}

TEST_F (ClickThroughCombo, SlopeIconsShowTheSelectedIconOnlyAndNoneBeyondTheFourth)
{
    // Six items, so that indices 4 and 5 exist beyond the four icons.
    auto& combo = unbound (6, Combo::Type::SlopeIcons);
    // With no selection this is the reference picture that items beyond the fourth must match.
    const auto nothing = guitest::render (combo);

    // The flat part of the 20 kHz curve, 8 px down in the icon: the 312.5 Hz curve has fallen
    // away there. The icon's 30 rows are squeezed onto the inner area's 24 + 1.
    const juce::Point<int> flatOfTheHighest (9 + 70, 11 + 6);
    const struct
    {
        int selected;
        bool bright;
    } cases[] = { { 3, true }, { 0, false } };
    for (const auto& c : cases)
    {
        combo.setSelectedItemIndex (c.selected, juce::dontSendNotification);
        const auto shown = guitest::render (combo).getPixelAt (flatOfTheHighest.x, flatOfTheHighest.y);
        EXPECT_EQ (shown.getPerceivedBrightness() > 0.6f, c.bright) << c.selected << ": #" << shown.toDisplayString (true);
    }

    // Items 4 and 5 must match the no-selection image pixel for pixel.
    for (const int beyond : { 4, 5 })
    {
        combo.setSelectedItemIndex (beyond, juce::dontSendNotification);
        const auto image = guitest::render (combo);
        bool same = true;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                same = same && image.getPixelAt (x, y) == nothing.getPixelAt (x, y);
        EXPECT_TRUE (same) << "item " << beyond << " draws as no selection";
    }
}

// The combo's child label has empty bounds, both at 120 x 46 and after growing to 400 x 200.
TEST_F (ClickThroughCombo, NeverShowsItsItemTexts)
{
    auto& combo = bound();
    for (auto* child : combo.getChildren())
        EXPECT_TRUE (child->getBounds().isEmpty()) << "the text label has no room";
    combo.setSize (400, 200);
    for (auto* child : combo.getChildren())
        EXPECT_TRUE (child->getBounds().isEmpty());
}
