#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

/** Finds and instantiates the plug-in binaries this build produced. */
namespace HostedPlugin
{
enum class Format { vst3, lv2 };

inline juce::String formatName (Format f) { return f == Format::vst3 ? "VST3" : "LV2"; }

inline std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate, int blockSize)
{
    std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
    juce::String identifier;

    if (format == Format::vst3)
    {
        pluginFormat = std::make_unique<juce::VST3PluginFormat>();
        identifier = juce::File (BRIMBLECAST_ARTEFACTS_DIR).getChildFile ("VST3/Brimblecast.vst3").getFullPathName();
    }
    else
    {
        // JUCE's LV2 host knows plug-ins by URI, after a scan of absolute folders.
        pluginFormat = std::make_unique<juce::LV2PluginFormat>();
        const auto folder = juce::File (BRIMBLECAST_ARTEFACTS_DIR).getChildFile ("LV2");
        pluginFormat->searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), false, false);
        identifier = JucePlugin_LV2URI;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    pluginFormat->findAllTypesForFile (found, identifier);
    if (found.isEmpty())
        return {};

    juce::String error;
    auto instance = pluginFormat->createInstanceFromDescription (*found.getFirst(), sampleRate, blockSize, error);
    return instance;
}
} // namespace HostedPlugin
