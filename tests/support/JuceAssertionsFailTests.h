#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

/** Turns every JUCE assertion (logged through juce::Logger, since the build logs assertions)
    into a failure of the test that was running. Install once in a test main. */
class JuceAssertionsFailTests : public juce::Logger
{
public:
    JuceAssertionsFailTests() { juce::Logger::setCurrentLogger (this); }
    ~JuceAssertionsFailTests() override { juce::Logger::setCurrentLogger (nullptr); }

private:
    void logMessage (const juce::String& message) override
    {
        std::cerr << message << std::endl;
        if (message.startsWith ("JUCE Assertion failure"))
            ADD_FAILURE() << message;
    }
};
