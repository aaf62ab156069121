/*
 * Keeps the library's data side: ordering of categories and presets, scanning the root into
 * `categories`, matching and listing presets, listener calls, the current preset, and the guard on
 * calls posted to the message thread. search passes each file from forEachPresetFile through
 * getCatFromLocation into the map under the write lock, and readers take the read lock. Listener
 * changes and calls run under the registry's state lock, and the current preset uses its own lock.
 * whileAlive pairs a weak pointer with the Lifetime flag, which the destructor clears under that
 * flag's lock before leaving the state tree.
 */
#include "framework/presets/PresetManager.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/presets/PresetFolderWalk.h"

#include <algorithm>
#include <vector>

namespace quendril
{
const juce::Identifier PresetManager::UserCat { "User" };
const juce::Identifier PresetManager::AllCat { "All" };
const juce::Identifier PresetManager::FacDefaults { "Factory Presets" };
const juce::Identifier PresetManager::Invalid { "Default Preset" };
const juce::Identifier PresetManager::CurrentPresetTreeId { "Curr_Preset" };
const juce::Identifier PresetManager::CurrentPresetFileId { "Curr_File" };
const juce::Identifier PresetManager::CurrentPresetCatId { "Curr_Cat" };

namespace
{
/** Case-sensitive, by Unicode code points. */
bool precedes (const juce::Identifier& a, const juce::Identifier& b)
{
    return a.toString().compare (b.toString()) < 0;
}

// Each of the three named categories gets a fixed rank ahead of all others, which tie at 3 and are
// then ordered by precedes.
int categoryRank (const juce::Identifier& name)
{
    if (name == PresetManager::AllCat)      return 0;
    if (name == PresetManager::FacDefaults) return 1;
    if (name == PresetManager::UserCat)     return 2;
    return 3;
}
} // namespace

/** An identifier that may be empty (a file named only by its extension, a path's root). */
juce::Identifier PresetManager::identifierFor (const juce::String& text)
{
    // Empty text gives the default Identifier instead of one built from an empty string.
    return text.isEmpty() ? juce::Identifier() : juce::Identifier (text);
}

//==============================================================================
PresetManager::Preset::Preset() : name (Invalid), category (Invalid) {}

PresetManager::Preset::Preset (const juce::File& presetFile, const juce::Identifier& presetCategory)
    : file (presetFile),
      name (presetFile.getFullPathName().isEmpty() ? Invalid : identifierFor (presetFile.getFileNameWithoutExtension())),
      category (presetCategory)
{
}

bool PresetManager::CustomComparator::operator() (const juce::Identifier& a, const juce::Identifier& b) const
{
    const auto rankA = categoryRank (a), rankB = categoryRank (b);
    // Equal ranks below 3 mean the same name, so neither comes first; "Bass" and "Arp" both rank
    // 3, so "Arp" comes first.
    return rankA != rankB ? rankA < rankB : (rankA == 3 && precedes (a, b));
}

bool PresetManager::Category::CustomPresetComparator::operator() (const juce::Identifier& a,
                                                                   const juce::Identifier& b) const
{
    const bool aFirst = a == Invalid, bFirst = b == Invalid;
    // Invalid comes before every other name, so "Default Preset" precedes "Acid" even though "A"
    // is the lower code point; two Invalid names compare equal.
    return aFirst != bFirst ? aFirst : (! aFirst && precedes (a, b));
}

//==============================================================================
/** Shared with every call posted to the message thread, which runs only while the library lives. */
struct PresetManager::Lifetime
{
    juce::CriticalSection lock;
    bool alive = true;
};

PresetManager::PresetManager (juce::AudioProcessor& owner, ParameterManager& registry,
                              const juce::File& root, const juce::String& presetExtension)
    : processor (&owner),
      parameterManager (registry),
      rootDirectory (root),
      extension (presetExtension),
      lifetime (std::make_shared<Lifetime>())
{
    {
        // Added under the same lock the destructor removes it under.
        const juce::ScopedLock stateTurn (stateLock());
        stateTree().addListener (this);
    }

    const auto userFolder = getUserFolder();

    if (! userFolder.isDirectory())
        userFolder.createDirectory();

    search();

    const auto pattern = "*" + extension;
    // The save dialog starts at an unused "New Preset" file in the User folder; both choosers
    // filter by the extension.
    saveChooser = std::make_unique<juce::FileChooser> ("Choose output file location...",
                                                       userFolder.getNonexistentChildFile ("New Preset", extension, true),
                                                       pattern, true, false, nullptr);
    loadChooser = std::make_unique<juce::FileChooser> ("Choose preset...", rootDirectory, pattern, true, false, nullptr);
}

PresetManager::~PresetManager()
{
    {
        // Clearing the flag under the lifetime lock waits for a posted call that is running now
        // and stops later ones before the members are destroyed.
        const juce::ScopedLock lifetimeTurn (lifetime->lock);
        lifetime->alive = false;
    }

    const juce::ScopedLock stateTurn (stateLock());
    stateTree().removeListener (this);
}

juce::CriticalSection& PresetManager::stateLock() const noexcept
{
    return parameterManager.getStateLock();
}

/** The value-tree state's own tree object: listeners belong to the object, not to a copy. */
juce::ValueTree& PresetManager::stateTree() const
{
    return parameterManager.valueTreeState->state;
}

//==============================================================================
bool PresetManager::search()
{
    {
        const juce::ScopedWriteLock write (categoryLock);
        // "User" is always present, even when no file is found for it.
        categories[UserCat].name = UserCat;
    }

    bool added = false;

    forEachPresetFile (rootDirectory, extension, [this, &added] (const juce::File& file)
    {
        const auto category = getCatFromLocation (file);
        const Preset preset (file, category);

        const juce::ScopedWriteLock write (categoryLock);
        auto [entry, isNewCategory] = categories.try_emplace (category);

        if (isNewCategory)
            entry->second.name = category;

        // The first file found keeps the name.
        const bool isNewPreset = entry->second.presets.try_emplace (preset.name, preset).second;
        // Existing categories and presets are never replaced, so a rescan only adds entries, and
        // the result stays true once anything new was added.
        added = added || isNewCategory || isNewPreset;
    });

    return added;
}

juce::Identifier PresetManager::getCatFromLocation (const juce::File& file) const
{
    const auto parent = file.getParentDirectory();

    // A file one folder below the root takes that folder's name: root/Bass/x.qzp gives "Bass".
    if (parent.getParentDirectory() == rootDirectory)
        return identifierFor (parent.getFileName());

    // A file directly in the root goes to "User".
    if (parent == rootDirectory)
        return UserCat;

    // A deeper file climbs to its folder directly below the root: root/Bass/Sub/x.qzp steps to
    // Sub, then Bass, and gives "Bass". A file outside the root stops after at most 10 steps and
    // is named after the folder it reached.
    constexpr int maxStepsUp = 10;
    auto item = file;

    for (int steps = 0; item.getParentDirectory() != rootDirectory && steps < maxStepsUp; ++steps)
        item = item.getParentDirectory();

    return identifierFor (item.getFileName());
}

PresetManager::Preset PresetManager::findMatchingPreset (const Preset& preset) const
{
    const juce::ScopedReadLock read (categoryLock);

    // The exact category is tried first, and then every category in comparator order.
    if (const auto category = categories.find (preset.category); category != categories.end())
        if (const auto found = category->second.presets.find (preset.name); found != category->second.presets.end())
            return found->second;

    for (const auto& [name, category] : categories)
        if (const auto found = category.presets.find (preset.name); found != category.presets.end())
            return found->second;

    return {};
}

juce::Array<PresetManager::Preset> PresetManager::getPresetsInCategory (juce::Identifier category) const
{
    juce::Array<Preset> result;
    const juce::ScopedReadLock read (categoryLock);

    // upper_bound places each preset after any with an equal name, so same-named presets keep
    // category order, such as "Pad" from Factory Presets before "Pad" from User. Invalid gets no
    // special place in this order.
    if (category == AllCat)
    {
        std::vector<Preset> sorted;

        for (const auto& [categoryName, entry] : categories)
            for (const auto& [name, preset] : entry.presets)
                sorted.insert (std::upper_bound (sorted.begin(), sorted.end(), preset,
                                                 [] (const Preset& a, const Preset& b) { return precedes (a.name, b.name); }),
                               preset);

        result.addArray (sorted.data(), (int) sorted.size());
        return result;
    }

    // An unknown category gives an empty array.
    if (const auto found = categories.find (category); found != categories.end())
        for (const auto& [name, preset] : found->second.presets)
            result.add (preset);

    return result;
}

//==============================================================================
void PresetManager::addListener (PresetManagerListener* listener)
{
    // Taking the state lock lets a change to the list wait for a listener call in progress.
    const juce::ScopedLock stateTurn (stateLock());
    listeners.add (listener);
}

void PresetManager::removeListener (PresetManagerListener* listener)
{
    // Waits for a call in progress on another thread, so a removed listener is never called.
    const juce::ScopedLock stateTurn (stateLock());
    listeners.remove (listener);
}

void PresetManager::notifyPresetChanged()
{
    // The preset is copied before the state lock is taken, so this method never holds both locks
    // at once.
    const auto preset = getCurrentPreset();
    const juce::ScopedLock stateTurn (stateLock());
    listeners.call ([&preset] (PresetManagerListener& l) { l.presetChanged (preset); });
}

void PresetManager::notifyPresetListChanged()
{
    const juce::ScopedLock stateTurn (stateLock());
    listeners.call ([] (PresetManagerListener& l) { l.presetListChanged(); });
}

std::function<void()> PresetManager::whileAlive (std::function<void (PresetManager&)> call)
{
    // The weak pointer decides whether to run, not `this`: once the Lifetime is destroyed, lock
    // gives null.
    return [weakLifetime = std::weak_ptr<Lifetime> (lifetime), this, call = std::move (call)]
    {
        const auto life = weakLifetime.lock();

        if (life == nullptr)
            return;

        // Held for the whole call: a library destroyed on another thread waits for it to end.
        const juce::ScopedLock lifetimeTurn (life->lock);

        // The flag is false once the destructor has started, even while a locked copy keeps
        // Lifetime alive.
        if (life->alive)
            call (*this);
    };
}

void PresetManager::postToMessageThread (std::function<void (PresetManager&)> call)
{
    // The call runs later on the message thread, and only while the library lives.
    juce::MessageManager::callAsync (whileAlive (std::move (call)));
}

//==============================================================================
PresetManager::Preset PresetManager::getCurrentPreset() const
{
    // Returns a copy, so callers never hold the lock while using the preset.
    const juce::ScopedLock guard (currentPresetLock);
    return currentPreset;
}

void PresetManager::setCurrent (const Preset& preset)
{
    const juce::ScopedLock guard (currentPresetLock);
    currentPreset = preset;
}
} // namespace quendril
