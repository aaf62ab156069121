#pragma once

/** Makes SIGTERM end the Standalone app the way closing its window does: the app quits on its
    message thread, saves its settings and shuts JUCE down before the process exits. The signal's
    default action would end the process on the spot, with the settings unsaved. Call on the
    message thread, with the message manager running; a second call does nothing. */
void quitOnTermination();
