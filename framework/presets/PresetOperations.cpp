// Loading, saving and stepping through presets, and the dialogs that pick their files.
#include "framework/presets/PresetManager.h"
#include "framework/state/FileReplacement.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/presets/PresetFileName.h"
#include "framework/presets/ScopedThreadMark.h"
#include "framework/state/StrictValueTreeReader.h"

#include <limits>
#include <optional>
#include <vector>

namespace quendril
{
bool PresetManager::loadPreset (const Preset& preset)
{
    if (preset.file.getFullPathName().isEmpty() || ! preset.file.exists())
    {
        openDialog (Dialog::load);
        return false;
    }

    return loadPresetFile (preset);
}

bool PresetManager::loadPresetFile (const Preset& preset)
{
    // The loader takes the size as an int: a larger file is never read at all.
    if (preset.file.getSize() > std::numeric_limits<int>::max())
        return false;

    const juce::MemoryMappedFile mapped (preset.file, juce::MemoryMappedFile::readOnly);
    const auto* data = mapped.getData();
    const auto size = mapped.getSize();

    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max()
        || ! readValueTreeStrictly (data, size).isValid())
        return false;

    {
        // One turn for the new state and its record, so a host save never sees one without the other.
        const juce::ScopedLock stateTurn (stateLock());
        const ScopedThreadMark loading (loadingThread);

        if (presetLoader)
            presetLoader (data, (int) size);
        else
            parameterManager.loadPresetState (data, (int) size);

        writeRecord (preset.file, preset.category.toString());
    }

    followRecord (preset.file.getFullPathName(), preset.category.toString());
    return true;
}

//==============================================================================
bool PresetManager::savePreset (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
    {
        openDialog (Dialog::save);
        return false;
    }

    if (file.isDirectory() || ! file.getParentDirectory().createDirectory().wasOk())
        return false;

    const auto category = getCatFromLocation (file);
    const auto state = stateRecordingFile (file, category);

    if (state.getSize() == 0 || ! replaceFileContents (file, state))
        return false;

    const ScopedThreadMark keepExact (keepExactThread);
    setCurrentPreset (file, category.toString());
    return true;
}

juce::MemoryBlock PresetManager::stateRecordingFile (const juce::File& file, const juce::Identifier& category) const
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    // The file names itself, as if it had been made current before the state was taken; the
    // live record changes only once the file is safely written.
    auto tree = readValueTreeStrictly (state.getData(), state.getSize());

    if (! tree.isValid())
        return {};

    writeRecordInto (tree, file, category.toString());

    juce::MemoryBlock withRecord;
    {
        juce::MemoryOutputStream out (withRecord, false);
        tree.writeToStream (out);
    }
    return withRecord;
}

juce::File PresetManager::getUserFolder() const
{
    return rootDirectory.getChildFile (UserCat.toString());
}

juce::File PresetManager::userPresetFile (const juce::String& name) const
{
    const auto fileName = legalPresetFileName (name);
    return fileName.isEmpty() ? juce::File() : getUserFolder().getChildFile (fileName + extension);
}

bool PresetManager::saveUserPreset (const juce::String& name)
{
    const auto userFolder = getUserFolder();
    userFolder.createDirectory(); // a failure shows when the file is written

    const auto fileName = legalPresetFileName (name);

    if (fileName.isEmpty())
        return false;

    const auto file = userFolder.getNonexistentChildFile (fileName, extension, false);
    return file.getParentDirectory() == userFolder && savePreset (file);
}

bool PresetManager::hasUserPreset (const juce::String& name) const
{
    const auto file = userPresetFile (name);
    return file != juce::File() && file.exists();
}

bool PresetManager::replaceUserPreset (const juce::String& name)
{
    const auto file = userPresetFile (name);

    if (file == juce::File() || file.getParentDirectory() != getUserFolder())
        return false;

    return savePreset (file); // creates the folder when missing
}

//==============================================================================
void PresetManager::incrementPreset (bool next)
{
    const auto current = getCurrentPreset();
    std::vector<Preset> order; // every preset in display order, across categories
    std::optional<size_t> currentIndex, firstOfCategory;

    {
        const juce::ScopedReadLock read (categoryLock);

        for (const auto& [categoryName, category] : categories)
        {
            for (const auto& [name, preset] : category.presets)
            {
                if (categoryName == current.category)
                {
                    if (! firstOfCategory)
                        firstOfCategory = order.size();

                    if (name == current.name)
                        currentIndex = order.size();
                }

                order.push_back (preset);
            }
        }
    }

    if (order.empty())
        return;

    const auto count = order.size();
    const auto stepFrom = [next, count] (size_t index) { return (index + (next ? 1 : count - 1)) % count; };

    // A current preset the library does not hold starts at the first preset of its category, or
    // of the whole library when its category is unknown or empty.
    auto index = currentIndex ? stepFrom (*currentIndex) : firstOfCategory.value_or (0);

    // A preset that fails to load is stepped over in the same direction, once around at most;
    // when none loads, nothing changes. A file gone since the last scan is stepped over too,
    // rather than asked for in a dialog.
    for (size_t tried = 0; tried < count; ++tried, index = stepFrom (index))
        if (loadPresetFile (order[index]))
            return;
}

//==============================================================================
namespace
{
/** A dialog needs a screen; without one (a headless run) there is nothing to ask. */
bool canShowDialogs()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

void PresetManager::openDialog (Dialog dialog)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        postToMessageThread ([dialog] (PresetManager& library) { library.openDialog (dialog); });
        return;
    }

    if (! canShowDialogs())
        return;

    const bool saving = dialog == Dialog::save;
    const auto chosen = whileAlive ([saving] (PresetManager& library)
    {
        const auto file = (saving ? library.saveChooser : library.loadChooser)->getResult();

        if (file == juce::File()) // cancelled
            return;

        library.postToMessageThread ([saving, file] (PresetManager& later)
        {
            if (saving)
                later.savePreset (file);
            else
                later.loadPreset ({ file, later.getCatFromLocation (file) });
        });
    });

    using Browser = juce::FileBrowserComponent;
    const auto flags = saving ? Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting
                              : Browser::openMode | Browser::canSelectFiles;
    (saving ? saveChooser : loadChooser)->launchAsync (flags, [chosen] (const juce::FileChooser&) { chosen(); });
}
} // namespace quendril
