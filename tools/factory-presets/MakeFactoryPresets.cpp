// Writes the factory presets into <output preset root>/Factory.
#include "framework/state/FileReplacement.h"
#include "tools/factory-presets/FactoryPresets.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: make_factory_presets <output preset root>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto outputRoot = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto factoryFolder = outputRoot.getChildFile ("Factory");

    // The processor finds and loads presets from its own root when built: keep it away from the
    // user's, so every preset starts from the plain defaults.
    const auto scratch = juce::File::createTempFile ("brimblecast-factory");
    scratch.createDirectory();
    setenv ("XDG_DATA_HOME", scratch.getFullPathName().toRawUTF8(), 1);

    int failures = factoryFolder.createDirectory().wasOk() ? 0 : 1;

    for (const auto& preset : factory::factoryPresets())
    {
        QuendrilAudioProcessor processor;
        const auto file = factoryFolder.getChildFile (preset.name + juce::String (Config::PRESET_EXTENSION));

        if (! quendril::replaceFileContents (file, factory::stateOf (processor, preset)))
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            ++failures;
        }
    }

    scratch.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
