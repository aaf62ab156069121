#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The veil over the whole interface while the plug-in's power is off: it dims everything and,
    keeping the default mouse handling, takes every click that lands on it. */
class BypassComponent : public juce::Component
{
public:
    BypassComponent() = default;
    ~BypassComponent() override = default;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassComponent)
};
