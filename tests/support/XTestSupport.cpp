// JUCE's own X connection, through its X window system, for the events waiting in Xlib's queue.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "tests/support/XTestSupport.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

// After every JUCE header: the X headers define macros that clash with JUCE's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace xtest
{
// Holds the Xlib display behind a pointer, so the header needs no X types. The display is null
// when opening failed or the XTest extension is missing. Only isOpen and the destructor check for
// that; every other method expects a display that is open.
struct XServer::Connection
{
    ::Display* display = nullptr;
};

namespace
{
// Windows of other programs can go at any time, between listing them and asking about them. Xlib's
// default handler ends the process on the error that follows; on the tests' own connections that
// error only means "gone" (the call returns 0), while errors on any other connection go on to the
// handler there was before.
std::mutex toleratingDisplaysLock;
// Connections whose BadWindow errors are swallowed. Xlib's error handler is one per process, so
// this list, guarded by the lock, is how the handler tells the tests' connections from JUCE's own.
std::vector<::Display*> toleratingDisplays;
// The handler that was installed before ours. Errors that are not swallowed go on to it; when it
// is null, they are dropped by returning 0.
XErrorHandler previousErrorHandler = nullptr;

// Xlib calls this for each error on any connection. It returns 0 (ignored) only for a BadWindow on
// a listed display; every other error is forwarded.
int ignoreErrorsAboutGoneWindows (::Display* display, XErrorEvent* error)
{
    {
        // The lock is released before forwarding, so the previous handler never runs while holding
        // the mutex.
        const std::lock_guard<std::mutex> lock (toleratingDisplaysLock);
        if (error->error_code == BadWindow
            && std::find (toleratingDisplays.begin(), toleratingDisplays.end(), display) != toleratingDisplays.end())
            return 0;
    }
    return previousErrorHandler != nullptr ? previousErrorHandler (display, error) : 0;
}

// Installs the handler on first use and then adds the display to the list.
void tolerateGoneWindows (::Display* display)
{
    const std::lock_guard<std::mutex> lock (toleratingDisplaysLock);
    // The handler is installed at most once per process. A second XSetErrorHandler call would
    // return our own handler as the "previous" one, and forwarding would then call itself without
    // end.
    static const bool installed = [] {
        previousErrorHandler = XSetErrorHandler (ignoreErrorsAboutGoneWindows);
        return true;
    }();
    (void) installed;
    toleratingDisplays.push_back (display);
}

// Removes every occurrence of the display from the list. The process-wide handler stays installed
// for any later connection.
void stopToleratingGoneWindows (::Display* display)
{
    const std::lock_guard<std::mutex> lock (toleratingDisplaysLock);
    toleratingDisplays.erase (std::remove (toleratingDisplays.begin(), toleratingDisplays.end(), display), toleratingDisplays.end());
}

::Window windowOf (juce::Component& onDesktop)
{
    // The component has no peer until it is added to the desktop, and then this yields 0.
    // Otherwise the peer's native handle is the X window id, stored as a pointer.
    auto* peer = onDesktop.getPeer();
    return peer != nullptr ? (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}
} // namespace

// XOpenDisplay with null opens the display named by DISPLAY. If the server lacks XTest, the
// connection is closed again, so isOpen reports false rather than handing out a connection that
// cannot fake input.
XServer::XServer() : connection (std::make_unique<Connection>())
{
    connection->display = XOpenDisplay (nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (connection->display != nullptr && ! XTestQueryExtension (connection->display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (connection->display);
        connection->display = nullptr;
    }
    if (connection->display != nullptr)
        tolerateGoneWindows (connection->display);
}

// Unregisters before closing, so the list never holds a pointer to a Display that has been closed.
XServer::~XServer()
{
    if (connection->display != nullptr)
    {
        stopToleratingGoneWindows (connection->display);
        XCloseDisplay (connection->display);
    }
}

bool XServer::isOpen() const
{
    return connection->display != nullptr;
}

// Sets _NET_WM_WINDOW_TYPE to a single atom. Format 32 data is passed as an array of long-sized
// values, which is why the address of the Atom is handed over as is.
void XServer::markAsDialog (juce::Component& onDesktop)
{
    auto* display = connection->display;
    const auto window = windowOf (onDesktop);
    // The window is 0 when the component is not on the desktop yet, which means addToDesktop must
    // come first.
    jassert (window != 0);
    const auto type = XInternAtom (display, "_NET_WM_WINDOW_TYPE", False);
    const auto dialog = XInternAtom (display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty (display, window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (&dialog), 1);
    // Processed before JUCE, on its own connection, asks for the window to be mapped.
    XSync (display, False);
}

// Returns false if the component has no window, if the attribute query fails (a gone window's
// error is swallowed), or if the window is unmapped or has an unmapped ancestor.
bool XServer::isViewable (juce::Component& onDesktop)
{
    XWindowAttributes attributes {};
    const auto window = windowOf (onDesktop);
    return window != 0 && XGetWindowAttributes (connection->display, window, &attributes) != 0
        && attributes.map_state == IsViewable;
}

// Starts from the server's focus window and climbs through its parents until it meets the
// component's window. It gives up at a child of the root, or when a query fails.
bool XServer::hasInputFocus (juce::Component& onDesktop)
{
    auto* display = connection->display;
    const auto window = windowOf (onDesktop);
    ::Window focus = 0;
    int revertTo = 0;
    // A focus of None (0) or PointerRoot names no particular window, so the loop is skipped and
    // the result is false.
    XGetInputFocus (display, &focus, &revertTo);

    // The focus may sit on a child of the component's window.
    while (focus != 0 && focus != PointerRoot)
    {
        if (focus == window)
            return true;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;
        // XQueryTree fails when the window vanished while the loop was climbing.
        if (XQueryTree (display, focus, &root, &parent, &children, &numChildren) == 0)
            return false;
        // Only the parent is needed; the child list XQueryTree allocates must still be freed.
        if (children != nullptr)
            XFree (children);
        if (parent == root)
            return false;
        focus = parent;
    }
    return false;
}

// Screen -1 means the pointer's current screen. XSync waits until the server has handled the fake
// motion. JUCE still reads the resulting events on its own connection, so a test must run the
// message loop to see them.
void XServer::movePointerTo (juce::Point<int> screenPosition)
{
    XTestFakeMotionEvent (connection->display, -1, screenPosition.x, screenPosition.y, CurrentTime);
    XSync (connection->display, False);
}

// A press and release with nothing in between. Button numbers follow X: 1 is left, 2 is middle, 3
// is right.
void XServer::click (int button)
{
    XTestFakeButtonEvent (connection->display, (unsigned int) button, True, CurrentTime);
    XTestFakeButtonEvent (connection->display, (unsigned int) button, False, CurrentTime);
    XSync (connection->display, False);
}

// An unknown name gives NoSymbol, and then keycode 0, which the assertion catches. No modifier
// keys are pressed along with the key.
void XServer::typeKey (const char* keySymbolName)
{
    auto* display = connection->display;
    const auto code = XKeysymToKeycode (display, XStringToKeysym (keySymbolName));
    jassert (code != 0);
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    XSync (display, False);
}

// The key stays down on the server until a later call with held false. A test that forgets to
// release it leaves the key held for the tests after it.
void XServer::setKeyHeld (const char* keySymbolName, bool held)
{
    auto* display = connection->display;
    const auto code = XKeysymToKeycode (display, XStringToKeysym (keySymbolName));
    jassert (code != 0);
    XTestFakeKeyEvent (display, code, held ? True : False, CurrentTime);
    XSync (display, False);
}

void XServer::setButtonHeld (bool held, int button)
{
    XTestFakeButtonEvent (connection->display, (unsigned int) button, held ? True : False, CurrentTime);
    XSync (connection->display, False);
}

// Reads a 1 x 1 image of the root window at the position. When XGetImage returns null, the result
// is transparent black.
juce::Colour XServer::pixelOnScreen (juce::Point<int> screenPosition)
{
    auto* display = connection->display;
    auto* image = XGetImage (display, DefaultRootWindow (display), screenPosition.x, screenPosition.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return juce::Colours::transparentBlack;

    const auto pixel = XGetPixel (image, 0, 0);
    // Shifts the mask down to its lowest set bit and cuts the channel out of the pixel. For
    // example, a red_mask of 0xFF0000 gives a shift of 16 and a mask of 0xFF, so pixel 0x336699
    // yields 0x33. A zero mask yields 0.
    const auto channel = [pixel] (unsigned long mask) {
        auto shift = 0;
        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }
        return (juce::uint8) ((pixel >> shift) & mask);
    };
    const juce::Colour colour (channel (image->red_mask), channel (image->green_mask), channel (image->blue_mask));
    XDestroyImage (image);
    return colour;
}

// Checks the condition before each 10 ms turn of the loop. With the default 5000 ms, that is about
// 500 turns at most.
bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return condition();
        runMessageLoopFor (10);
    }
    return true;
}

namespace
{
// Uses JUCE's display only if the XWindowSystem already exists. QueuedAlready counts the events
// Xlib holds without reading from the socket. When there are any, JUCE's callback for that file
// descriptor is run as if poll had found it readable.
void deliverXEventsAlreadyQueued()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display != nullptr && XEventsQueued (display, QueuedAlready) > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));
}
} // namespace

// Runs the loop in slices of at most 5 ms. Queued X events are delivered before each slice and
// once more at the deadline. For example, 12 ms runs slices of about 5, 5 and 2 ms.
void runMessageLoopFor (int milliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    for (;;)
    {
        deliverXEventsAlreadyQueued();
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
            return;
        // The subtraction cannot go negative, because now < deadline was checked just above.
        juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) std::min<juce::uint32> (5, deadline - now));
    }
}

// The order matters. addToDesktop creates the window that markAsDialog needs, and setVisible maps
// it, so the type must be set between the two.
DesktopWindow::DesktopWindow (XServer& server, juce::Component& c, juce::Rectangle<int> screenBounds) : component (c)
{
    component.setBounds (screenBounds);
    component.addToDesktop (0);
    server.markAsDialog (component);
    component.setVisible (true);
    // Waits up to the default 5000 ms for both views to agree: the server has mapped the window
    // and JUCE considers the component showing.
    showing = waitUntil ([&] { return server.isViewable (component) && component.isShowing(); });
    // A window manager that moves or resizes the window does so just after mapping it: give JUCE
    // a moment to hear of that, so the tests see the bounds the window really has.
    waitUntil ([] { return false; }, 100);
}

// The component belongs to the caller; only its desktop window is removed here.
DesktopWindow::~DesktopWindow()
{
    component.removeFromDesktop();
}
} // namespace xtest

namespace xtest
{
namespace
{
// Counts every descendant, not the window itself. For example, a window with 2 children, one of
// which has 3, counts 5. A window that vanished before its query counts 0.
int countWindowsUnder (::Display* display, ::Window window)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
        return 0;
    int count = (int) numChildren;
    for (unsigned int i = 0; i < numChildren; ++i)
        count += countWindowsUnder (display, children[i]);
    if (children != nullptr)
        XFree (children);
    return count;
}

// Reads one 32-bit CARDINAL from _NET_WM_PID. Returns -1 when the property is absent, or when it
// has another format or item count.
long processOf (::Display* display, ::Window window)
{
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &remaining, &data) == Success
        && data != nullptr)
    {
        if (format == 32 && items == 1)
            pid = (long) *reinterpret_cast<unsigned long*> (data);
        XFree (data);
    }
    return pid;
}
/** The window manager may have put the program's window into a frame of its own: looks below. */
XServer::WindowId findViewableWindowUnder (::Display* display, ::Window parentWindow, long processId)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;
    if (XQueryTree (display, parentWindow, &root, &parent, &children, &numChildren) == 0)
        return 0;

    // Searches depth-first and stops at the first match. XQueryTree lists children in stacking
    // order, bottommost first.
    XServer::WindowId found = 0;
    for (unsigned int i = 0; i < numChildren && found == 0; ++i)
    {
        XWindowAttributes attributes {};
        // Unmapped children are skipped together with their subtrees, so a frame is searched only
        // while it is viewable.
        if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        // A viewable child that carries the process id is the answer. Otherwise its subtree is
        // searched, which covers a program window inside a window manager's frame.
        found = processOf (display, children[i]) == processId ? children[i] : findViewableWindowUnder (display, children[i], processId);
    }
    if (children != nullptr)
        XFree (children);
    return found;
}
} // namespace

// The root window itself is not counted.
int XServer::countWindows()
{
    auto* display = connection->display;
    return countWindowsUnder (display, DefaultRootWindow (display));
}

XServer::WindowId XServer::findViewableWindowOf (int processId)
{
    return findViewableWindowUnder (connection->display, DefaultRootWindow (connection->display), processId);
}

// The size comes from the window's attributes. The position comes from translating the window's
// origin into root coordinates, because the attributes' x and y are relative to the parent, which
// may be a frame. The rectangle is empty when the window is gone.
juce::Rectangle<int> XServer::screenBoundsOf (WindowId window)
{
    auto* display = connection->display;
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, (::Window) window, &attributes) == 0)
        return {};
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates (display, (::Window) window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

// With an empty event mask, XSendEvent delivers the event to the client that created the window.
// That client is the program itself, which then receives WM_DELETE_WINDOW under WM_PROTOCOLS.
void XServer::askToClose (WindowId window)
{
    auto* display = connection->display;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (::Window) window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, (::Window) window, False, NoEventMask, &event);
    XSync (display, False);
}

// Sends root-relative bounds, as window managers do in synthetic ConfigureNotify events. Clients
// that select StructureNotify on the window receive it. If the window is gone, the bounds are all
// zero.
void XServer::sendWindowManagersConfigure (WindowId window)
{
    auto* display = connection->display;
    const auto bounds = screenBoundsOf (window);
    XEvent event {};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = (::Window) window;
    event.xconfigure.window = (::Window) window;
    event.xconfigure.x = bounds.getX();
    event.xconfigure.y = bounds.getY();
    event.xconfigure.width = bounds.getWidth();
    event.xconfigure.height = bounds.getHeight();
    XSendEvent (display, (::Window) window, False, StructureNotifyMask, &event);
    XSync (display, False);
}
} // namespace xtest
