#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quendril
{
/** A plain text-entry field that carries its own look-and-feel for its whole life and lets go of
    it before it is destroyed. Message thread only. */
class TextField : public juce::TextEditor
{
public:
    explicit TextField (const juce::String& name = {});
    ~TextField() override;

private:
    juce::LookAndFeel_V4 lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextField)
};
} // namespace quendril
