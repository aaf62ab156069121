#pragma once

// A real processor whose preset root is a temporary folder, with helpers to lay out preset files.
#include "framework/state/StrictValueTreeReader.h"
#include "tests/engine/ProcessorFixture.h"
#include "tests/framework/presets/TempPresetRoot.h"

#include <atomic>
#include <initializer_list>
#include <utility>
#include <vector>

using Preset = quendril::PresetManager::Preset;

/** The parameter whose value tells presets apart in these tests. */
inline const juce::String markerParam { "delay_mix" };
constexpr float markerDefault = 25.0f;

class PresetFixture : public ::testing::Test
{
protected:
    TempPresetRoot presetRoot;
    std::unique_ptr<ProcessorFixture> host = std::make_unique<ProcessorFixture>();

    QuendrilAudioProcessor& processor() { return *host->processor; }
    quendril::PresetManager& library() { return processor().getPresetManager(); }
    quendril::ParameterManager& params() { return host->params(); }
    float marker() { return params().getValue (markerParam); }

    /** A new processor, which scans the root and loads its default preset as a host's would. */
    void restartProcessor()
    {
        host.reset();
        host = std::make_unique<ProcessorFixture>();
    }

    /** The state a preset file holds, taken with some parameters changed for the moment. */
    juce::MemoryBlock stateWith (std::initializer_list<std::pair<juce::String, float>> values)
    {
        std::vector<std::pair<juce::String, float>> previous;

        for (const auto& [id, value] : values)
        {
            previous.emplace_back (id, params().getValue (id));
            params().setValue (id, value);
        }

        juce::MemoryBlock state;
        processor().getStateInformation (state);

        for (const auto& [id, value] : previous)
            params().setValue (id, value);

        return state;
    }

    /** Writes a preset file below the root without scanning it. */
    juce::File writePreset (const juce::String& relativePath, const juce::MemoryBlock& bytes)
    {
        const auto file = presetRoot.file (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << relativePath;
        return file;
    }

    juce::File writePreset (const juce::String& relativePath, float markerValue = markerDefault)
    {
        return writePreset (relativePath, stateWith ({ { markerParam, markerValue } }));
    }

    juce::ValueTree liveRecord()
    {
        const juce::ScopedLock lock (params().getStateLock());
        return params().valueTreeState->state.getChildWithName (quendril::PresetManager::CurrentPresetTreeId).createCopy();
    }

    juce::String currentName() { return library().getCurrentPreset().name.toString(); }
    juce::String currentCategory() { return library().getCurrentPreset().category.toString(); }
};

/** The tree a state blob or preset file holds. */
inline juce::ValueTree treeOf (const juce::MemoryBlock& bytes)
{
    return quendril::readValueTreeStrictly (bytes.getData(), bytes.getSize());
}

inline juce::ValueTree treeOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return treeOf (bytes);
}

/** Runs every call posted to the message thread so far, and the calls those post in turn. */
inline void drainMessageQueue()
{
    constexpr int rounds = 4;

    for (int round = 0; round < rounds; ++round)
    {
        std::atomic<bool> reached { false };
        juce::MessageManager::callAsync ([&reached] { reached = true; });

        while (! reached)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
}

/** Every file below `folder`, as paths relative to it, sorted. */
inline juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray paths;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::no))
        paths.add (entry.getFile().getRelativePathFrom (folder));

    paths.sort (false);
    return paths;
}
