#pragma once

// The preset bar, browser and save panel over a real processor whose preset root is a temporary
// folder: presets laid out as files, states a host would have saved, restores on a host's thread.
#include "toolkit/QuendrilLookAndFeel.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/framework/presets/PresetTestSupport.h"

#include <thread>
#include <vector>

class PresetInterfaceTest : public PresetFixture
{
protected:
    /** Writes a preset file and lets the library find it. */
    juce::File addPreset (const juce::String& relativePath, float markerValue = markerDefault)
    {
        const auto file = writePreset (relativePath, markerValue);
        library().search();
        return file;
    }

    /** The state a host saves while `file` is the current preset: its record names the file. */
    juce::MemoryBlock stateNaming (const juce::File& file)
    {
        EXPECT_TRUE (library().loadPreset ({ file, library().getCatFromLocation (file) })) << file.getFullPathName();
        return stateWith ({});
    }

    /** Restores the states one after another on a thread of the host's, as when a project opens. */
    void restoreOnHostThread (const std::vector<juce::MemoryBlock>& states)
    {
        std::thread hostThread ([&]
        {
            for (const auto& state : states)
                processor().setStateInformation (state.getData(), (int) state.getSize());
        });
        hostThread.join();
    }

    /** Gives the widgets under test the toolkit's palette. */
    quendril::QuendrilLookAndFeel lnf;
};
