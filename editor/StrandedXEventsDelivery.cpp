// JUCE's X window system and its Xlib functions, on Linux; no effect elsewhere.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/StrandedXEventsDelivery.h"

#include <juce_gui_basics/juce_gui_basics.h>
#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

// The timer starts only on Linux and BSD; everywhere else the object does nothing.
StrandedXEventsDelivery::StrandedXEventsDelivery()
{
   #if JUCE_LINUX || JUCE_BSD
    startTimer (intervalMs);
   #endif
}

void StrandedXEventsDelivery::timerCallback()
{
   #if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    // If no window system or display exists yet, there is nothing to deliver.
    if (display == nullptr)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    int queued = 0;
    {
        // JUCE's X lock is held only while counting and is released before dispatch.
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // QueuedAlready counts the events already sitting in Xlib's queue without reading the
        // socket or flushing.
        queued = x11->xEventsQueued (display, QueuedAlready);
    }
    // Calls the callback JUCE keeps for the X connection's file descriptor, as if poll had found
    // it readable.
    if (queued > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x11->xConnectionNumber (display));
   #endif
}
