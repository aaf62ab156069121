// X events that wait in Xlib's own queue reach the editor's windows: JUCE's loop alone looks at
// the connection only when poll() finds it readable, so an event already read into the queue (a
// window manager's resize, read along with a reply) would wait there until more input came.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "tests/support/XTestSupport.h"

#include "editor/StrandedXEventsDelivery.h"

#include <X11/Xlib.h>

#include <iterator>
#include <memory>
#include <vector>

namespace
{
struct Probe : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    void mouseDown (const juce::MouseEvent& event) override { presses.push_back (event.getPosition()); }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }
    std::vector<juce::Point<int>> presses;
    int releases = 0;
};

/** A button event for the window, as the server would send it, for Xlib's queue. */
XEvent buttonEvent (int type, ::Window window, juce::Point<int> at)
{
    XEvent event {};
    event.xbutton.type = type;
    event.xbutton.window = window;
    event.xbutton.x = at.x;
    event.xbutton.y = at.y;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    return event;
}

/** Puts the events back at the head of Xlib's queue, the first given at the head. Nothing arrives
    on the connection, so poll() never finds it readable. */
void strand (std::initializer_list<XEvent> events)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    for (auto event = std::rbegin (events); event != std::rend (events); ++event)
    {
        auto copy = *event;
        XPutBackEvent (display, &copy);
    }
}

/** JUCE's own loop only, until `done` or two seconds: the test helpers' loop would deliver
    Xlib's queue itself. */
template <typename Done>
void runJuceLoopUntil (Done done)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    while (! done() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}
} // namespace

class UnderXStrandedEvents : public xtest::UnderXTest
{
protected:
    void SetUp() override
    {
        xtest::UnderXTest::SetUp();
        window = std::make_unique<xtest::DesktopWindow> (x, probe, juce::Rectangle<int> { 300, 200, 200, 120 });
        ASSERT_TRUE (window->isShowing());
        xtest::runMessageLoopFor (200); // whatever the showing brought has been handled
        handle = (::Window) (juce::pointer_sized_uint) probe.getPeer()->getNativeHandle();
    }

    XEvent button (int type) const { return buttonEvent (type, handle, at); }

    Probe probe;
    std::unique_ptr<xtest::DesktopWindow> window;
    ::Window handle = 0;
    const juce::Point<int> at { 40, 30 };
    StrandedXEventsDelivery delivery;
};

TEST_F (UnderXStrandedEvents, EventsAlreadyInXlibsQueueAreDelivered)
{
    strand ({ button (ButtonPress), button (ButtonRelease) });
    runJuceLoopUntil ([&] { return probe.releases > 0; });
    ASSERT_EQ (probe.presses.size(), 1u) << "the press waited in Xlib's queue";
    EXPECT_EQ (probe.presses.front(), at);
    EXPECT_EQ (probe.releases, 1);
}

TEST_F (UnderXStrandedEvents, ALoneEventInXlibsQueueIsDelivered)
{
    // The usual case: a single press, or a single resize, read in along with a reply.
    strand ({ button (ButtonPress) });
    runJuceLoopUntil ([&] { return ! probe.presses.empty(); });
    ASSERT_EQ (probe.presses.size(), 1u) << "the press waited in Xlib's queue";
    EXPECT_EQ (probe.presses.front(), at);

    strand ({ button (ButtonRelease) });
    runJuceLoopUntil ([&] { return probe.releases > 0; });
    EXPECT_EQ (probe.releases, 1) << "the release waited in Xlib's queue";
}
