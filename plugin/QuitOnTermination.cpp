#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "plugin/QuitOnTermination.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// The handler only writes a byte into the pipe, which is all a signal handler may safely do;
// the message loop reads it and asks the app to quit.
int terminationPipe[2] = { -1, -1 };

extern "C" void onTermination (int)
{
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write (terminationPipe[1], &byte, 1);
}

void quitOnSigterm()
{
    juce::LinuxEventLoop::registerFdCallback (terminationPipe[0], [] (int fd) {
        char bytes[16];
        while (::read (fd, bytes, sizeof (bytes)) > 0)
        {
        }
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    });

    struct sigaction action {};
    action.sa_handler = onTermination;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction (SIGTERM, &action, nullptr);
}

/** Xlib calls a display's exit handler after its I/O error handler, and by default exits there.
    JUCE's I/O error handler has stopped the message loop by then: a handler that returns lets the
    app leave the loop and quit. JUCE loads libX11 itself, privately, and has no call for this
    one (libX11 1.7 and later). */
void quitWhenTheXServerGoes()
{
    // A request written after the server has closed the connection raises SIGPIPE, whose default
    // action ends the process before Xlib sees the connection broken. Ignored, the write fails,
    // and Xlib reports that as it reports a read that finds the connection closed.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset (&ignore.sa_mask);
    sigaction (SIGPIPE, &ignore, nullptr);

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x11 = display != nullptr ? dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD) : nullptr;
    if (x11 == nullptr)
        return;
    using SetExitHandler = void (*) (::Display*, XIOErrorExitHandler, void*);
    if (auto setExitHandler = reinterpret_cast<SetExitHandler> (dlsym (x11, "XSetIOErrorExitHandler")))
        setExitHandler (display, [] (::Display*, void*) {}, nullptr);
    dlclose (x11);
}
} // namespace

void quitOnTermination()
{
    if (terminationPipe[0] >= 0 || ::pipe2 (terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    quitOnSigterm();
    quitWhenTheXServerGoes();
}
