#include "plugin/QuitOnTermination.h"

#include <juce_events/juce_events.h>

#include <csignal>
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
} // namespace

void quitOnTermination()
{
    if (terminationPipe[0] >= 0 || ::pipe2 (terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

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
