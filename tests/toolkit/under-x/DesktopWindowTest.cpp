// The machinery every interface test under X relies on: a component in a real window keeps its
// bounds, is drawn on the screen, follows the real pointer and takes the keyboard focus.
#include "tests/support/XTestSupport.h"

namespace
{
const juce::Colour probeColour (0xff28e159);

struct Probe : juce::Component
{
    Probe() { setWantsKeyboardFocus (true); }

    void paint (juce::Graphics& g) override { g.fillAll (probeColour); }
    void mouseEnter (const juce::MouseEvent&) override { ++enters; }
    void mouseExit (const juce::MouseEvent&) override { ++exits; }
    void mouseDown (const juce::MouseEvent& event) override { presses.push_back (event.getPosition()); }
    bool keyPressed (const juce::KeyPress& key) override
    {
        typed << juce::String::charToString (key.getTextCharacter());
        return true;
    }

    int enters = 0, exits = 0;
    std::vector<juce::Point<int>> presses;
    juce::String typed;
};

class UnderXDesktopWindow : public xtest::UnderXTest
{
protected:
    void SetUp() override
    {
        UnderXTest::SetUp();
        if (HasFatalFailure())
            return;
        // The pointer stays where an earlier test left it: start well away from the window.
        x.movePointerTo (outside);
        window = std::make_unique<xtest::DesktopWindow> (x, probe, bounds);
        ASSERT_TRUE (window->isShowing());
    }

    void TearDown() override { window.reset(); }

    const juce::Rectangle<int> bounds { 200, 150, 240, 160 };
    const juce::Point<int> outside { 1800, 1000 };
    Probe probe;
    std::unique_ptr<xtest::DesktopWindow> window;
};
} // namespace

TEST_F (UnderXDesktopWindow, KeepsItsBoundsAndShowsWhatItPaints)
{
    EXPECT_EQ (probe.getScreenBounds().toString(), bounds.toString()) << "the window manager has moved or maximised it";
    const auto centre = bounds.getCentre();
    EXPECT_TRUE (xtest::waitUntil ([&] { return guitest::near (x.pixelOnScreen (centre), probeColour); }))
        << "screen shows #" << x.pixelOnScreen (centre).toDisplayString (true);
    EXPECT_FALSE (guitest::near (x.pixelOnScreen (outside), probeColour));
}

TEST_F (UnderXDesktopWindow, FollowsTheRealPointer)
{
    EXPECT_FALSE (probe.isMouseOver());

    // isMouseOver reads the pointer from the server at once; the callbacks wait for its events.
    x.movePointerTo (bounds.getPosition() + juce::Point<int> (30, 40));
    EXPECT_TRUE (xtest::waitUntil ([&] { return probe.enters > 0 && probe.isMouseOver(); }));
    EXPECT_EQ (probe.enters, 1);

    x.click();
    ASSERT_TRUE (xtest::waitUntil ([&] { return ! probe.presses.empty(); }));
    EXPECT_EQ (probe.presses.front().toString(), "30, 40");

    x.movePointerTo (outside);
    EXPECT_TRUE (xtest::waitUntil ([&] { return probe.exits > 0 && ! probe.isMouseOver(); }));
    EXPECT_EQ (probe.exits, 1);
    EXPECT_EQ (probe.enters, 1);
}

TEST_F (UnderXDesktopWindow, TakesTheKeyboardFocusAndItsKeys)
{
    probe.grabKeyboardFocus();
    EXPECT_TRUE (xtest::waitUntil ([&] { return probe.hasKeyboardFocus (false) && x.hasInputFocus (probe); }));

    x.typeKey ("a");
    x.typeKey ("b");
    EXPECT_TRUE (xtest::waitUntil ([&] { return probe.typed == "ab"; })) << probe.typed;
}
