#pragma once

#include <juce_core/juce_core.h>

namespace quendril
{
/** What the framework's widgets need of a processor: storing the current state as a named preset. */
class QuendrilPluginProcessor
{
public:
    virtual ~QuendrilPluginProcessor() = default;
    virtual void savePreset (juce::String name) = 0;
};
} // namespace quendril
