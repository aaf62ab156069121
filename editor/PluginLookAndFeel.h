#pragma once

#include "toolkit/QuendrilLookAndFeel.h"

/** The editor's look-and-feel: the toolkit palette with the resize grip and the preset lists'
    texts in the editor's own greys. Set on the editor and as the process-wide default. */
class PluginLookAndFeel : public quendril::QuendrilLookAndFeel
{
public:
    PluginLookAndFeel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginLookAndFeel)
};
