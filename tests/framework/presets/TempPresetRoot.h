#pragma once

// Points the processor's preset root at a fresh temporary folder for as long as this object
// lives. Create it before the processor: the root is read when the processor is constructed.
#include "engine/PluginProcessor.h"

#include <cstdlib>

class TempPresetRoot
{
public:
    TempPresetRoot()
        : hadPrevious (std::getenv (variable) != nullptr),
          previous (juce::String::fromUTF8 (hadPrevious ? std::getenv (variable) : ""))
    {
        dataHome.createDirectory();
        setenv (variable, dataHome.getFullPathName().toRawUTF8(), 1);
    }

    ~TempPresetRoot()
    {
        if (hadPrevious)
            setenv (variable, previous.toRawUTF8(), 1);
        else
            unsetenv (variable);

        dataHome.deleteRecursively(); // does not follow links, so a looping test tree is fine
    }

    /** The folder the processor uses as its preset root while this object lives. */
    juce::File root() const { return QuendrilAudioProcessor::getPresetRootDirectory(); }
    juce::File file (const juce::String& relativePath) const { return root().getChildFile (relativePath); }
    const juce::File& dataFolder() const noexcept { return dataHome; }

    TempPresetRoot (const TempPresetRoot&) = delete;
    TempPresetRoot& operator= (const TempPresetRoot&) = delete;

private:
    static constexpr const char* variable = "XDG_DATA_HOME";
    const bool hadPrevious;
    const juce::String previous;
    const juce::File dataHome { juce::File::createTempFile ("brimblecast-presets") };
};
