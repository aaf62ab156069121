#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quendril
{
/** An invisible layer its owner lays over the whole interface while the preset browser is open:
    a click anywhere on it hides it and runs onClose, and reaches nothing below. */
class WindowCloser : public juce::Component
{
public:
    WindowCloser() = default;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics&) override {}

    /** Set by the owner; closes the browser. */
    std::function<void()> onClose;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowCloser)
};
} // namespace quendril
