#pragma once

#include <juce_core/juce_core.h>

namespace quendril
{
/** A preset name typed by the user made into a legal file name for one file inside a folder:
    path separators, control characters and the characters Windows forbids become "_", a leading
    "~" (a home folder to JUCE) too; leading dots and surrounding spaces, and trailing dots, are
    dropped, so no "." or ".." and no hidden file can result. Ordinary names, inner dots and
    spaces stay as they are. Empty when nothing is left. */
juce::String legalPresetFileName (const juce::String& name);
} // namespace quendril
