// Test main for everything that uses JUCE: the message manager must exist before any processor,
// value tree state or editor is created, and any JUCE assertion fails the test that hit it.
// User data (the preset root) goes to a fresh temporary folder, never to the real one of whoever
// runs the tests.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

#include "tests/support/JuceAssertionsFailTests.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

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
