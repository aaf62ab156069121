#include "framework/presets/PresetFolderWalk.h"

#include <cstdlib>
#include <set>

namespace quendril
{
namespace
{
/** Where a folder really is, with every symbolic link on its path resolved. */
juce::File realLocation (const juce::File& folder)
{
   #if JUCE_WINDOWS
    return folder.getLinkedTarget(); // resolves a reparse point to its final path
   #else
    if (char* resolved = ::realpath (folder.getFullPathName().toRawUTF8(), nullptr))
    {
        const juce::File real (juce::String::fromUTF8 (resolved));
        std::free (resolved);
        return real;
    }
    return folder;
   #endif
}

struct PresetFilter
{
    juce::String wildcard;
    bool ignoreCase;
    const std::function<void (const juce::File&)>& visit;

    /** Visits the folder's preset files and hands each subfolder to `enter`, in listing order. */
    template <typename EnterFolder>
    void list (const juce::File& folder, EnterFolder&& enter) const
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*",
                                                                juce::File::findFilesAndDirectories))
        {
            const auto& file = entry.getFile();

            if (entry.isDirectory())
                enter (file);
            else if (file.getFileName().matchesWildcard (wildcard, ignoreCase) && file.existsAsFile())
                visit (file);
        }
    }
};

/** The walk of one folder directly below the root, remembering the real folders it entered. */
struct CategoryWalk
{
    const PresetFilter& filter;
    std::set<juce::File> walked;

    void enter (const juce::File& folder, int depth)
    {
        if (depth > maxPresetFolderDepth || ! walked.insert (realLocation (folder)).second)
            return;

        filter.list (folder, [this, depth] (const juce::File& sub) { enter (sub, depth + 1); });
    }
};
} // namespace

void forEachPresetFile (const juce::File& root, const juce::String& extension,
                        const std::function<void (const juce::File&)>& visit)
{
    if (! root.isDirectory())
        return;

    const PresetFilter filter { "*" + extension, ! juce::File::areFileNamesCaseSensitive(), visit };
    const auto rootLocation = realLocation (root);

    // Each category gets a walk of its own, so a link from one category into another does not
    // hide the other's files; none of them enters the root again.
    filter.list (root, [&] (const juce::File& categoryFolder)
    {
        CategoryWalk walk { filter, { rootLocation } };
        walk.enter (categoryFolder, 1);
    });
}
} // namespace quendril
