// The click-through combo and a switch in a real window: real clicks step the combo without
// giving it the keyboard focus, so no key opens its invisible list; hovering lights a switch.
#include "toolkit/ClickThroughCombo.h"
#include "toolkit/QuendrilLookAndFeel.h"
#include "toolkit/TextToggleButton.h"
#include "tests/support/XTestSupport.h"
#include "tests/framework/parameters/RegistryHost.h"

namespace
{
/** A panel that takes the keyboard focus, as an editor does, and records the keys it gets. */
struct Panel : juce::Component
{
    // Asks for the keyboard focus so it can hold it while the combo is clicked.
    Panel() { setWantsKeyboardFocus (true); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    bool keyPressed (const juce::KeyPress& key) override
    {
        // Every key is kept and consumed, so the test can count what reached the panel and not the
        // combo.
        keys.add (key);
        return true;
    }

    juce::Array<juce::KeyPress> keys;
};

/** Registered before the controls that bind to it are built. */
struct Parameters
{
    // Both parameters are declared and then registered at once; registerAll comes last so the
    // choices and range set on level are in place. Level starts at 2 of 0 to 3, and the switch
    // starts on.
    Parameters()
    {
        auto& level = host.declare ("level", registry_test::ParamData::Choice, 2.0f);
        level.choices = { "Low", "Lo-Mid", "Hi-Mid", "High" };
        level.range = { 0.0f, 3.0f };
        host.declare ("switch", registry_test::ParamData::Bool, 1.0f);
        host.registerAll();
    }

    registry_test::RegistryHost host;
};

class UnderXParameterControls : public xtest::UnderXTest
{
protected:
    // The panel's look-and-feel reaches the combo and toggle as its children; the combo takes 120
    // by 46 and the toggle 80 by 24, which the pixel scans below assume.
    UnderXParameterControls()
    {
        panel.setLookAndFeel (&lnf);
        panel.addAndMakeVisible (combo);
        panel.addAndMakeVisible (toggle);
        combo.setBounds (20, 20, 120, 46);
        toggle.setBounds (20, 100, 80, 24);
    }

    // The window goes first, then the children leave the panel, and the look-and-feel is cleared
    // before lnf, declared earlier, is destroyed after the panel.
    ~UnderXParameterControls() override
    {
        window.reset();
        panel.removeAllChildren();
        panel.setLookAndFeel (nullptr);
    }

    void SetUp() override
    {
        UnderXTest::SetUp();
        if (HasFatalFailure())
            return;
        // The pointer starts outside before the window opens, so no enter is reported before the
        // test moves it.
        x.movePointerTo (outside);
        window = std::make_unique<xtest::DesktopWindow> (x, panel, bounds);
        ASSERT_TRUE (window->isShowing());
    }

    // Converts a point local to the control into screen coordinates through the component tree.
    juce::Point<int> onScreen (juce::Component& c, juce::Point<int> local) { return c.localPointToGlobal (local); }

    const juce::Rectangle<int> bounds { 300, 200, 200, 160 };
    const juce::Point<int> outside { 1800, 1000 };
    // Declared before combo and toggle, because members are built in declaration order and both
    // controls bind to the registry when constructed.
    Parameters parameters;
    registry_test::RegistryHost& host = parameters.host;
    quendril::QuendrilLookAndFeel lnf;
    Panel panel;
    quendril::ClickThroughCombo combo { host.registry, "level", quendril::ClickThroughCombo::Type::LevelBars };
    quendril::TextToggleButton toggle { host.registry, "switch", "Sync" };
    std::unique_ptr<xtest::DesktopWindow> window;
};
} // namespace

TEST_F (UnderXParameterControls, AClickStepsTheComboWithoutFocusingItSoReturnOpensNothing)
{
    // The panel holds the focus first, so any key later lands on it unless the click moves the
    // focus to the combo.
    panel.grabKeyboardFocus();
    ASSERT_TRUE (xtest::waitUntil ([&] { return panel.hasKeyboardFocus (false) && x.hasInputFocus (panel); }));

    // The combo's centre: one click takes level from 2 to 1, item index 1.
    x.movePointerTo (onScreen (combo, { 60, 23 }));
    x.click();
    ASSERT_TRUE (xtest::waitUntil ([&] { return host.registry.getValue ("level") == 1.0f; }));
    EXPECT_EQ (combo.getSelectedItemIndex(), 1);
    EXPECT_FALSE (combo.hasKeyboardFocus (true));

    // Return, Up and Down would open or step a combo that held the focus.
    for (const auto* key : { "Return", "Up", "Down" })
        x.typeKey (key);
    EXPECT_TRUE (xtest::waitUntil ([&] { return panel.keys.size() == 3; })) << "the keys went to the panel";
    // A predicate that never holds makes this a fixed 200 ms pause.
    xtest::waitUntil ([] { return false; }, 200); // time for a popup to open, were one asked for
    EXPECT_FALSE (combo.isPopupActive());
    // dismissAllActiveMenus returns false when no menu was open to dismiss.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_EQ (combo.getSelectedItemIndex(), 1) << "no key steps it";

    // Tab moves the focus past it, too.
    EXPECT_FALSE (combo.getWantsKeyboardFocus());
}

TEST_F (UnderXParameterControls, ATextToggleBrightensItsCaptionUnderThePointer)
{
    // The plate colour is the floor: the scan keeps only pixels greener than it.
    const juce::Colour plate (0xFF1C1D20);
    const auto brightestOnScreen = [&] {
        juce::Colour brightest = plate;
        // Scans the toggle 4 pixels in from each edge of its 80 by 24 bounds, keeping the pixel
        // with the highest green.
        for (int y = 4; y < 20; ++y)
            for (int x0 = 4; x0 < 76; ++x0)
            {
                const auto c = x.pixelOnScreen (onScreen (toggle, { x0, y }));
                if (c.getGreen() > brightest.getGreen())
                    brightest = c;
            }
        return brightest;
    };

    // Before any hover the caption's brightest pixel should be the plain green, within 24.
    EXPECT_TRUE (xtest::waitUntil ([&] { return guitest::near (brightestOnScreen(), juce::Colour (0xFF28E159), 24); }))
        << "#" << brightestOnScreen().toDisplayString (true);

    int enters = 0;
    // A local listener counting enters, so the wait can see the toggle was entered; it is removed
    // before it goes out of scope.
    struct Counter : juce::MouseListener
    {
        explicit Counter (int& n) : count (n) {}
        void mouseEnter (const juce::MouseEvent&) override { ++count; }
        int& count;
    } counter (enters);
    // With false the listener hears only the toggle's own events, not those of its children.
    toggle.addMouseListener (&counter, false);

    // Just inside the toggle's top left corner, clear of the caption so the scan sees the text and
    // not the pointer.
    x.movePointerTo (onScreen (toggle, { 2, 2 }));
    ASSERT_TRUE (xtest::waitUntil ([&] { return enters > 0 && toggle.isMouseOver(); }));
    EXPECT_TRUE (xtest::waitUntil ([&] { return guitest::near (brightestOnScreen(), juce::Colour (0xFF2DFF65), 24); }))
        << "#" << brightestOnScreen().toDisplayString (true);
    toggle.removeMouseListener (&counter);
}
