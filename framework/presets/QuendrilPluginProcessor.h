#pragma once

#include <juce_core/juce_core.h>

namespace quendril
{
/** What the framework's widgets need of a processor: storing the current state as a named user
    preset. Every call runs on the calling thread and says whether the preset was written. */
class QuendrilPluginProcessor
{
public:
    virtual ~QuendrilPluginProcessor() = default;

    /** Saves under `name` as a new user preset; a name already taken is numbered on. */
    virtual bool savePreset (juce::String name) = 0;

    /** True when a user preset of that name exists, so that saving under it would replace it. */
    virtual bool hasUserPreset (const juce::String& name) = 0;

    /** Saves under `name`, replacing the user preset of that name if there is one. */
    virtual bool replaceUserPreset (const juce::String& name) = 0;
};
} // namespace quendril
