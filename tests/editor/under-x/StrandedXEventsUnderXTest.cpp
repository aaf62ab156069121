// X events that wait in Xlib's own queue reach the editor's windows: JUCE's loop alone looks at
// the connection only when poll() finds it readable, so an event already read into the queue (a
// window manager's resize, read along with a reply) would wait there until more input came.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "tests/support/XTestSupport.h"

#include "editor/StrandedXEventsDelivery.h"

#include <X11/Xlib.h>

namespace
{
struct Probe : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    void mouseDown (const juce::MouseEvent& event) override { presses.push_back (event.getPosition()); }
    std::vector<juce::Point<int>> presses;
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
} // namespace

class UnderXStrandedEvents : public xtest::UnderXTest
{
};

TEST_F (UnderXStrandedEvents, EventsAlreadyInXlibsQueueAreDelivered)
{
    Probe probe;
    const juce::Rectangle<int> bounds { 300, 200, 200, 120 };
    xtest::DesktopWindow window (x, probe, bounds);
    ASSERT_TRUE (window.isShowing());
    xtest::runMessageLoopFor (200); // whatever the showing brought has been handled

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto handle = (::Window) (juce::pointer_sized_uint) probe.getPeer()->getNativeHandle();
    StrandedXEventsDelivery delivery;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // Put back at the queue's head, the press ahead of its release; nothing arrives on the
        // connection, so poll() never finds it readable.
        auto release = buttonEvent (ButtonRelease, handle, { 40, 30 });
        auto press = buttonEvent (ButtonPress, handle, { 40, 30 });
        XPutBackEvent (display, &release);
        XPutBackEvent (display, &press);
    }

    // JUCE's own loop only: the test helpers' loop would deliver the queue itself.
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    while (probe.presses.empty() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_EQ (probe.presses.size(), 1u) << "the press waited in Xlib's queue";
    EXPECT_EQ (probe.presses.front(), juce::Point<int> (40, 30));
}
