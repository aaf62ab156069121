#pragma once

#include "tests/support/GuiTestSupport.h"

#include <functional>
#include <memory>

/** Helpers for interface tests that need a real window, hover or keyboard focus. They run in
    gui_x_tests against the Xvfb server CTest starts for them (with matchbox as the window
    manager); see tests/CMakeLists.txt. Message thread only. The X headers stay in the .cpp: their
    macros (None, Bool, KeyPress...) would clash with JUCE's names. */
namespace xtest
{
/** The test's own connection to the X server JUCE draws on, for what JUCE does not offer:
    window types, real input through the XTest extension, and reading back the screen and the
    input focus. Positions are physical screen pixels (JUCE's desktop scale is 1 on Xvfb). */
class XServer
{
public:
    XServer();
    ~XServer();

    bool isOpen() const;

    /** Marks the window of a component on the desktop as a dialog (_NET_WM_WINDOW_TYPE_DIALOG),
        which matchbox leaves at its size and place; every other window it maximises. Call between
        addToDesktop and showing the window. */
    void markAsDialog (juce::Component& onDesktop);

    /** True once the server has mapped the component's window and it can be seen. */
    bool isViewable (juce::Component& onDesktop);

    /** True while the server's input focus is on the component's window (or inside it). */
    bool hasInputFocus (juce::Component& onDesktop);

    /** Real input, as a user's mouse and keyboard would give it. */
    void movePointerTo (juce::Point<int> screenPosition);
    void click (int button = 1);
    void typeKey (const char* keySymbolName); // "a", "Return", "Tab"
    /** Presses or releases one key and leaves it so: "Shift_L" held around a click. */
    void setKeyHeld (const char* keySymbolName, bool held);
    /** Presses or releases one mouse button and leaves it so: a press held while the test looks. */
    void setButtonHeld (bool held, int button = 1);

    /** The colour the server shows at a screen position. */
    juce::Colour pixelOnScreen (juce::Point<int> screenPosition);

    /** Windows of other programs, by their X id. */
    using WindowId = unsigned long;

    /** Every window on the screen, nested ones included: what a leak of windows would raise. */
    int countWindows();

    /** The first top-level window that announces the process (_NET_WM_PID) and is mapped; 0 when none. */
    WindowId findViewableWindowOf (int processId);

    juce::Rectangle<int> screenBoundsOf (WindowId window);

    /** Asks the window's program to close it, as a window's close button does (WM_DELETE_WINDOW). */
    void askToClose (WindowId window);

    /** Tells the window's program where its window stands, as a window manager does after it has
        moved or sized it (a synthetic ConfigureNotify at its current bounds). */
    void sendWindowManagersConfigure (WindowId window);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};

/** Runs the message loop until the condition holds or the time is up; returns the condition. */
bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);

/** Runs the message loop for a while. Besides what JUCE's loop sees, it delivers the X events
    Xlib has already read into its own queue: JUCE's loop looks at the connection only when poll()
    finds it readable, so those would wait, unseen, until more arrived. */
void runMessageLoopFor (int milliseconds);

/** Shows a component in a real window of its own, as a dialog at the given screen bounds, and
    waits until it is on screen; takes it off the desktop again when destroyed. */
class DesktopWindow
{
public:
    DesktopWindow (XServer& server, juce::Component& component, juce::Rectangle<int> screenBounds);
    ~DesktopWindow();

    /** False when the window did not appear in time. */
    bool isShowing() const { return showing; }

private:
    juce::Component& component;
    bool showing = false;
};

/** Base of X tests: the connection, and a clear failure when there is no X server. */
class UnderXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (x.isOpen()) << "no X display: run these tests through CTest, which starts Xvfb "
                                    "(tests/support/x-server.sh), or set DISPLAY";
    }

    XServer x;
};
} // namespace xtest
