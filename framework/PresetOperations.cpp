// Loading, saving and stepping through presets, and the dialogs that pick their files.
#include "framework/PresetManager.h"
#include "framework/FileReplacement.h"
#include "framework/ParameterManager.h"
#include "framework/PresetFileName.h"
#include "framework/ScopedThreadMark.h"
#include "framework/StrictValueTreeReader.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

namespace quendril
{
bool PresetManager::loadPreset (const Preset& preset)
{
    // A preset with no path, or whose file is gone, opens the load dialog instead and reports
    // failure without touching the state.
    if (preset.file.getFullPathName().isEmpty() || ! preset.file.exists())
    {
        openDialog (Dialog::load);
        return false;
    }

    // The loader takes the size as an int: a larger file is never read at all.
    if (preset.file.getSize() > std::numeric_limits<int>::max())
        return false;

    // The file is mapped read-only and checked as a value tree before any state changes, so a
    // corrupt file leaves the current preset as it was.
    const juce::MemoryMappedFile mapped (preset.file, juce::MemoryMappedFile::readOnly);
    const auto* data = mapped.getData();
    const auto size = mapped.getSize();

    // An unmapped, empty, oversized or unparsable file fails here, before the state lock is taken.
    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max()
        || ! readValueTreeStrictly (data, size).isValid())
        return false;

    {
        // One turn for the new state and its record, so a host save never sees one without the other.
        const juce::ScopedLock stateTurn (stateLock());
        const ScopedThreadMark loading (loadingThread);

        // A loader set by the owner replaces the parameter manager's own; either gets the same
        // bytes and size.
        if (presetLoader)
            presetLoader (data, (int) size);
        else
            parameterManager.loadPresetState (data, (int) size);

        writeRecord (preset.file, preset.category.toString());
    }

    // Runs after the lock is released, so only the record write shares the state turn with the
    // load.
    followRecord (preset.file.getFullPathName(), preset.category.toString());
    return true;
}

//==============================================================================
bool PresetManager::savePreset (const juce::File& file)
{
    // An empty path opens the save dialog instead, and this call reports failure.
    if (file.getFullPathName().isEmpty())
    {
        openDialog (Dialog::save);
        return false;
    }

    // A directory, or a parent folder that cannot be created, fails before any bytes are written.
    if (file.isDirectory() || ! file.getParentDirectory().createDirectory().wasOk())
        return false;

    const auto category = getCatFromLocation (file);
    const auto state = stateRecordingFile (file, category);

    // An empty state means the processor's state could not be read as a tree; the file is replaced
    // only when there is something to write.
    if (state.getSize() == 0 || ! replaceFileContents (file, state))
        return false;

    // The current preset changes only after the file has been written.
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

    // Returning an empty block makes savePreset refuse the save.
    if (! tree.isValid())
        return {};

    // The record goes into this copy of the tree only; the live record is left for
    // setCurrentPreset.
    writeRecordInto (tree, file, category.toString());

    juce::MemoryBlock withRecord;
    {
        // The inner scope ends the stream before returning, so withRecord is trimmed to the bytes
        // written.
        juce::MemoryOutputStream out (withRecord, false);
        tree.writeToStream (out);
    }
    return withRecord;
}

bool PresetManager::saveUserPreset (const juce::String& name)
{
    const auto userFolder = rootDirectory.getChildFile (UserCat.toString());
    userFolder.createDirectory(); // a failure shows when the file is written

    const auto fileName = legalPresetFileName (name);

    // A name with nothing legal left in it saves nothing.
    if (fileName.isEmpty())
        return false;

    // A taken name gets a number appended, as "Bass" becoming "Bass2", so an existing preset is
    // never overwritten.
    const auto file = userFolder.getNonexistentChildFile (fileName, extension, false);
    // A file name that resolves outside the user folder is refused.
    return file.getParentDirectory() == userFolder && savePreset (file);
}

//==============================================================================
void PresetManager::incrementPreset (bool next)
{
    const auto current = getCurrentPreset();
    Preset target;

    {
        // The read lock covers only the choice of target; loadPreset runs after it is released.
        const juce::ScopedReadLock read (categoryLock);

        std::vector<const Category*> filled;

        // Only categories holding presets take part, so stepping skips empty ones when it wraps.
        for (const auto& [name, category] : categories)
            if (! category.presets.empty())
                filled.push_back (&category);

        if (filled.empty())
            return;

        const auto count = filled.size();
        // Both read a category's presets in the map's key order.
        const auto first = [] (const Category* c) { return c->presets.begin()->second; };
        const auto last = [] (const Category* c) { return c->presets.rbegin()->second; };
        const auto category = categories.find (current.category);

        // An unknown current category starts from the first preset of the first filled category.
        if (category == categories.end())
        {
            target = first (filled.front());
        }
        else if (const auto& presets = category->second.presets; presets.find (current.name) == presets.end())
        {
            // A current preset missing from its category starts from that category's first preset.
            target = presets.empty() ? first (filled.front()) : presets.begin()->second;
        }
        else
        {
            // The category holds the current preset, so it is among the filled ones.
            const auto position = (size_t) std::distance (filled.begin(),
                                                          std::find (filled.begin(), filled.end(), &category->second));
            auto found = presets.find (current.name);

            // Past a category's end or start, stepping wraps to the neighbouring filled category:
            // with three filled, next from position 2 goes to filled[0], previous from position 0
            // to filled[(0 + 3 - 1) % 3] = filled[2].
            if (next)
                target = std::next (found) != presets.end() ? std::next (found)->second
                                                            : first (filled[(position + 1) % count]);
            else
                target = found != presets.begin() ? std::prev (found)->second
                                                  : last (filled[(position + count - 1) % count]);
        }
    }

    loadPreset (target);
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
    // From any other thread the request is posted to the message thread and retried there.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        postToMessageThread ([dialog] (PresetManager& library) { library.openDialog (dialog); });
        return;
    }

    // A headless run has no screen, so the request is dropped.
    if (! canShowDialogs())
        return;

    const bool saving = dialog == Dialog::save;
    const auto chosen = whileAlive ([saving] (PresetManager& library)
    {
        // The chooser's result is read through whileAlive, and the save or load is posted again to
        // the message thread instead of running inside the chooser's callback.
        const auto file = (saving ? library.saveChooser : library.loadChooser)->getResult();

        // A default File is what a cancelled chooser returns.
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
    // Saving asks before overwriting an existing file.
    const auto flags = saving ? Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting
                              : Browser::openMode | Browser::canSelectFiles;
    (saving ? saveChooser : loadChooser)->launchAsync (flags, [chosen] (const juce::FileChooser&) { chosen(); });
}
} // namespace quendril
