// The current preset as the state tree records it, and the library's reactions to that record.
#include "framework/presets/PresetManager.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/presets/ScopedThreadMark.h"

#include <vector>

namespace quendril
{
juce::ValueTree PresetManager::writeRecordInto (juce::ValueTree root, const juce::File& file,
                                                const juce::String& category)
{
    juce::ValueTree wanted (CurrentPresetTreeId);
    wanted.setProperty (CurrentPresetFileId, file.getFullPathName(), nullptr);
    wanted.setProperty (CurrentPresetCatId, category, nullptr);

    auto record = root.getChildWithName (CurrentPresetTreeId);

    if (! record.isValid())
    {
        record = juce::ValueTree (CurrentPresetTreeId);
        root.appendChild (record, nullptr);
    }

    // Drops anything else the record carried, as a fresh record would.
    record.copyPropertiesFrom (wanted, nullptr);
    return record;
}

void PresetManager::writeRecord (const juce::File& file, const juce::String& category)
{
    const juce::ScopedLock stateTurn (stateLock());
    // Other listeners hear each change at once; the library reacts once, when the record is whole.
    const ScopedThreadMark recording (recordingThread);

    auto record = writeRecordInto (stateTree(), file, category);
    record.sendPropertyChangeMessage (CurrentPresetFileId);
    record.sendPropertyChangeMessage (CurrentPresetCatId);
}

void PresetManager::setCurrentPreset (const juce::File& file, const juce::String& category)
{
    writeRecord (file, category);
    followRecord (file.getFullPathName(), category);
}

void PresetManager::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (! tree.isValid() || ! tree.hasType (CurrentPresetTreeId) || ScopedThreadMark::isCurrentThread (recordingThread))
        return;

    followRecord (tree[CurrentPresetFileId].toString(), tree[CurrentPresetCatId].toString());
}

void PresetManager::valueTreeRedirected (juce::ValueTree& tree)
{
    // A load records its own file once the state is in; only a host restore is followed here.
    // Nothing here depends on whether the registry has heard of the new tree yet.
    if (ScopedThreadMark::isCurrentThread (loadingThread))
        return;

    const auto record = tree.getChildWithName (CurrentPresetTreeId);

    if (record.isValid())
        followRecord (record[CurrentPresetFileId].toString(), record[CurrentPresetCatId].toString());
}

void PresetManager::followRecord (const juce::String& path, const juce::String& category)
{
    if (path.isEmpty() || category.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    const Preset recorded (juce::File (path), identifierFor (category));
    const bool exact = ScopedThreadMark::isCurrentThread (keepExactThread);
    const auto match = exact ? recorded : findMatchingPreset (recorded);
    setCurrent (match);
    rescanFolders();

    // A file written since the last scan (picked in the load dialog, added in a file manager,
    // saved by another instance) is known only now.
    if (match.file != recorded.file)
        setCurrent (findMatchingPreset (recorded));

    notifyPresetChanged();
}

//==============================================================================
void PresetManager::rescanAndUpdate()
{
    rescanFolders();
    notifyPresetChanged();
}

void PresetManager::rescanFolders()
{
    const bool added = search();
    const bool erased = removeVanishedPresets();

    if (added || erased)
        postToMessageThread ([] (PresetManager& library) { library.notifyPresetListChanged(); });

    // A current preset whose file has gone moves to a preset of its name elsewhere, or to none.
    if (erased)
        postToMessageThread ([] (PresetManager& library)
        {
            const auto current = library.getCurrentPreset();
            const auto match = library.findMatchingPreset (current);

            if (match.category != current.category)
                library.setCurrentPreset (match.file, match.category.toString());
        });
}

bool PresetManager::removeVanishedPresets()
{
    std::vector<Preset> vanished;

    {
        const juce::ScopedReadLock read (categoryLock);

        for (const auto& [categoryName, category] : categories)
            for (const auto& [name, preset] : category.presets)
                if (! preset.file.existsAsFile())
                    vanished.push_back (preset);
    }

    if (vanished.empty())
        return false;

    bool erased = false;
    const juce::ScopedWriteLock write (categoryLock);

    for (const auto& preset : vanished)
    {
        const auto category = categories.find (preset.category);

        if (category == categories.end())
            continue;

        // Another thread may have found a new file of that name in the meantime.
        auto& presets = category->second.presets;
        const auto found = presets.find (preset.name);

        if (found != presets.end() && found->second.file == preset.file)
        {
            presets.erase (found);
            erased = true;
        }
    }

    for (auto category = categories.begin(); category != categories.end();)
    {
        if (category->second.presets.empty() && category->first != UserCat)
        {
            category = categories.erase (category);
            erased = true;
        }
        else
        {
            ++category;
        }
    }

    return erased;
}
} // namespace quendril
