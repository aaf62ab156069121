#pragma once

/** Makes the Standalone app quit the way closing its window does when it is ended from outside:
    on SIGTERM, and when its X server goes away. It then quits on its message thread, saves its
    settings and shuts JUCE down before the process exits. SIGTERM's default action would end the
    process on the spot, with the settings unsaved; Xlib, once JUCE's own handler of a broken
    connection has stopped the message loop, would exit the process with JUCE still running. Call
    on the message thread, with the message manager running; a second call does nothing. */
void quitOnTermination();
