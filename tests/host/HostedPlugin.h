#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <string>

/** Finds and instantiates the plug-in binaries this build produced. */
namespace HostedPlugin
{
enum class Format { vst3, lv2 };

inline juce::String formatName (Format f) { return f == Format::vst3 ? "VST3" : "LV2"; }

/** The first plug-in type `identifier` names in `pluginFormat`; null when it names none. */
inline std::unique_ptr<juce::AudioPluginInstance> instantiate (juce::AudioPluginFormat& pluginFormat, const juce::String& identifier,
                                                               double sampleRate, int blockSize)
{
    juce::OwnedArray<juce::PluginDescription> found;
    pluginFormat.findAllTypesForFile (found, identifier);
    if (found.isEmpty())
        return {};

    juce::String error;
    return pluginFormat.createInstanceFromDescription (*found.getFirst(), sampleRate, blockSize, error);
}

/** Copies of this build's plug-in binaries mapped into this process from anywhere but the build:
    an installed one taken in place of the fresh build (JUCE's LV2 host always scans ~/.lv2
    first, and of two bundles with one URI lilv keeps the first). */
inline juce::StringArray binariesLoadedFromElsewhere()
{
    const juce::File artefacts (BRIMBLECAST_ARTEFACTS_DIR);
    juce::StringArray builtNames;
    for (const auto& built : artefacts.findChildFiles (juce::File::findFiles, true, "*.so"))
        builtNames.addIfNotAlreadyThere (built.getFileName());

    juce::StringArray elsewhere;
    std::ifstream maps ("/proc/self/maps");
    for (std::string line; std::getline (maps, line);)
    {
        const auto path = juce::String (line).fromFirstOccurrenceOf (" /", true, false).trim();
        if (path.isNotEmpty() && builtNames.contains (juce::File (path).getFileName())
            && ! juce::File (path).isAChildOf (artefacts))
            elsewhere.addIfNotAlreadyThere (path);
    }
    return elsewhere;
}

/** Whether this build's binary of the format is mapped into this process: loaded, and not yet
    unloaded by the host. */
inline bool isLoaded (Format format)
{
    const auto binary = juce::File (BRIMBLECAST_ARTEFACTS_DIR)
                            .getChildFile (format == Format::vst3 ? "VST3/Brimblecast.vst3/Contents/x86_64-linux/Brimblecast.so"
                                                                  : "LV2/Brimblecast.lv2/libBrimblecast.so");
    std::ifstream maps ("/proc/self/maps");
    for (std::string line; std::getline (maps, line);)
        if (juce::File (juce::String (line).fromFirstOccurrenceOf (" /", true, false).trim()) == binary)
            return true;
    return false;
}

/** An instance of this build's plug-in in the format; null when it cannot be made, or when the
    host took a copy from elsewhere. */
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
        identifier = BRIMBLECAST_LV2_URI;
    }

    auto instance = instantiate (*pluginFormat, identifier, sampleRate, blockSize);
    const auto elsewhere = binariesLoadedFromElsewhere();
    if (! elsewhere.isEmpty())
    {
        std::cerr << "the host loaded a copy of the plug-in that is not this build's: " << elsewhere.joinIntoString (", ") << "\n";
        return {};
    }
    return instance;
}

/** Another LV2 plug-in installed on this machine, by URI, from the folders JUCE scans by default
    (~/.lv2, /usr/lib/lv2, /usr/local/lib/lv2). Null when it is not installed. */
inline std::unique_ptr<juce::AudioPluginInstance> loadInstalledLV2 (const juce::String& uri, double sampleRate, int blockSize)
{
    juce::LV2PluginFormat pluginFormat;
    return instantiate (pluginFormat, uri, sampleRate, blockSize);
}
} // namespace HostedPlugin
