/*
 * Replaces each forbidden character first and trims the ends afterwards, so " ..My/Lead. " becomes
 * "My_Lead".
 */
#include "framework/presets/PresetFileName.h"

namespace quendril
{
namespace
{
bool isForbidden (juce::juce_wchar c)
{
    return c < 0x20 || c == 0x7f || juce::String ("/\\<>:\"|?*").containsChar (c);
}
} // namespace

juce::String legalPresetFileName (const juce::String& name)
{
    juce::String legal;

    for (auto c : name)
        legal += isForbidden (c) ? juce::juce_wchar ('_') : c;

    // The last trimStart catches spaces exposed by dropping leading dots, so ". x" gives "x".
    legal = legal.trim().trimCharactersAtStart (".").trimCharactersAtEnd (". ").trimStart();

    if (legal.startsWithChar ('~'))
        legal = "_" + legal.substring (1);

    return legal;
}
} // namespace quendril
