// Draws the images and icons embedded in the plug-in and writes them below resources/, or, with
// --check, reports every committed file that differs from what it would write now.
#include "tools/resource-generator/EditorImages.h"
#include "tools/resource-generator/FrameworkImages.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <map>
#include <set>

namespace
{
resources::ResourceList everyResource()
{
    // One list per embedding target; each keeps to its own folder below resources/.
    auto all = resources::frameworkImages();
    for (auto& resource : resources::editorImages())
        all.push_back (std::move (resource));
    return all;
}

juce::StringArray undrawnFilesIn (const juce::File& folder, const std::set<juce::String>& drawn)
{
    juce::StringArray undrawn;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.png;*.svg"))
        if (drawn.count (file.getFileName()) == 0)
            undrawn.add (file.getFullPathName());
    return undrawn;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::StringArray arguments (argv + 1, argc - 1);
    const auto check = arguments.contains ("--check");
    if (arguments.size() != (check ? 2 : 1))
    {
        std::cerr << "usage: resource_generator [--check] <resources folder>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto root = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[arguments.size() - 1]);
    int problems = 0;

    try
    {
        std::map<juce::String, std::set<juce::String>> drawnPerFolder;
        for (const auto& resource : everyResource())
        {
            const auto file = root.getChildFile (resource.folder).getChildFile (resource.fileName);
            drawnPerFolder[resource.folder].insert (resource.fileName);
            const auto data = resource.make();

            juce::MemoryBlock existing;
            const auto current = file.loadFileAsData (existing) && existing == data;
            if (current)
                continue;

            if (check)
            {
                std::cerr << file.getFullPathName() << " is not what the generator draws: run it again\n";
                ++problems;
            }
            else if (file.getParentDirectory().createDirectory().failed() || ! file.replaceWithData (data.getData(), data.getSize()))
            {
                std::cerr << "could not write " << file.getFullPathName() << "\n";
                ++problems;
            }
            else
            {
                std::cout << "wrote " << file.getFullPathName() << "\n";
            }
        }

        // Every image in these folders is embedded, so one the generator does not draw would be
        // shipped without anyone knowing where it came from.
        for (const auto& [folder, drawn] : drawnPerFolder)
        {
            for (const auto& path : undrawnFilesIn (root.getChildFile (folder), drawn))
            {
                std::cerr << path << " is not drawn by the generator\n";
                ++problems;
            }
        }
    }
    catch (const std::exception& error)
    {
        std::cerr << "resource_generator: " << error.what() << "\n";
        return 1;
    }

    return problems == 0 ? 0 : 1;
}
