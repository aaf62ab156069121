// Test main for everything that uses JUCE: the message manager must exist before any processor,
// value tree state or editor is created, and any JUCE assertion fails the test that hit it.
// User data (the preset root) goes to a fresh temporary folder, never to the real one of whoever
// runs the tests. Tests under X take their display from the file the X server fixture wrote.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

#include "tests/support/JuceAssertionsFailTests.h"

#if BRIMBLECAST_TESTS_UNDER_X
/** Points DISPLAY at the server named in the file BRIMBLECAST_X_DISPLAY_FILE names, before JUCE
    opens its connection; without that variable (a run by hand) DISPLAY stays as it is. */
static bool useRecordedXDisplay()
{
    const auto* recordFile = std::getenv ("BRIMBLECAST_X_DISPLAY_FILE");
    if (recordFile == nullptr)
        return true;

    const auto display = juce::File (juce::String::fromUTF8 (recordFile)).loadFileAsString().trim();
    if (display.isEmpty())
    {
        std::cerr << "no X display recorded in " << recordFile << ": did the X server fixture start?\n";
        return false;
    }
    setenv ("DISPLAY", display.toRawUTF8(), 1);
    return true;
}
#endif

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

   #if BRIMBLECAST_TESTS_UNDER_X
    if (! useRecordedXDisplay())
        return 1;
   #else
    // Headless programs stay headless: with no DISPLAY JUCE would try ":0", which may be the
    // X fixture's server, shut down under them while they run.
    setenv ("DISPLAY", ":headless", 1);
   #endif

    const auto dataHome = juce::File::createTempFile ("brimblecast-test-data");
    dataHome.createDirectory();
    setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        JuceAssertionsFailTests assertionsFail;
        result = RUN_ALL_TESTS();
    }
    dataHome.deleteRecursively();
    return result;
}
