#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace quendril
{
class ParameterManager;

/** The preset library: the preset files below a root folder, grouped into categories (each folder
    directly below the root is one; files directly in the root belong to "User"), the current
    preset recorded in the state tree's "Curr_Preset" child, and loading, saving and stepping.

    Threads
    - Load, save and step on the message thread (the processor also loads its default preset on
      the thread that constructs it). A host restore replaces the state tree on the host's
      thread; the library then rescans and calls presetChanged there. presetListChanged always
      arrives on the message thread. Listener callbacks must not block on the message thread.
    - The listener list and every write to the state tree are guarded by the registry's state
      lock; the category map by `categoryLock`; the current preset by a lock of its own.
    - Calls posted to the message thread do nothing once the library is gone. */
class PresetManager : public juce::ValueTree::Listener
{
public:
    static const juce::Identifier UserCat;
    static const juce::Identifier AllCat;
    static const juce::Identifier FacDefaults;
    static const juce::Identifier Invalid;
    static const juce::Identifier CurrentPresetTreeId;
    static const juce::Identifier CurrentPresetFileId;
    static const juce::Identifier CurrentPresetCatId;

    //==============================================================================
    struct Preset
    {
        /** The invalid preset: no file, named and filed as "Default Preset". */
        Preset();
        /** Named after the file without its extension; "Default Preset" for an empty path. */
        Preset (const juce::File& file, const juce::Identifier& category);

        juce::File file;
        juce::Identifier name;
        juce::Identifier category;
    };

    /** Categories: "All", "Factory Presets", "User", then the rest by case-sensitive code points. */
    struct CustomComparator
    {
        bool operator() (const juce::Identifier& a, const juce::Identifier& b) const;
    };

    struct Category
    {
        /** "Default Preset" first, then the rest by case-sensitive code points. */
        struct CustomPresetComparator
        {
            bool operator() (const juce::Identifier& a, const juce::Identifier& b) const;
        };

        juce::Identifier name;
        std::map<juce::Identifier, Preset, CustomPresetComparator> presets;
    };

    class PresetManagerListener
    {
    public:
        virtual ~PresetManagerListener() = default;
        /** On the thread that changed the current preset (see Threads above). */
        virtual void presetChanged (const Preset&) {}
        /** On the message thread. */
        virtual void presetListChanged() {}
    };

    //==============================================================================
    /** Creates the "User" folder below `rootDirectory` when missing and scans the root. The
        registry must be registered and must outlive the library. */
    PresetManager (juce::AudioProcessor& processor, ParameterManager& parameterManager,
                   const juce::File& rootDirectory, const juce::String& extension);
    ~PresetManager() override;

    /** Adds the categories and presets found below the root that are not known yet; true when
        anything was added. */
    bool search();

    juce::Identifier getCatFromLocation (const juce::File& file) const;

    /** The known preset of that name in that category, else the first of that name in category
        order, else the invalid preset. */
    Preset findMatchingPreset (const Preset& preset) const;

    /** Copies in display order; "All" gives every preset sorted by name. */
    juce::Array<Preset> getPresetsInCategory (juce::Identifier category) const;

    /** Message thread only. */
    void addListener (PresetManagerListener* listener);
    void removeListener (PresetManagerListener* listener);

    //==============================================================================
    Preset getCurrentPreset() const;

    /** Records `file` and `category` in the state's "Curr_Preset" child, then makes the record's
        preset current and rescans. */
    void setCurrentPreset (const juce::File& file, const juce::String& category);

    /** Applies the preset's file through `presetLoader` (or the registry) and makes it current.
        A missing file opens the load dialog instead. False when nothing was loaded now: the file
        could not be read, or does not hold exactly one valid state tree. */
    bool loadPreset (const Preset& preset);

    /** Writes the processor's state to `file` with a "Curr_Preset" record naming that file, then
        makes it current. The old file is replaced only once the new bytes are safely on disk; on
        any failure nothing changes and the result is false. An empty path opens the save dialog
        (and gives false: nothing was saved yet). */
    bool savePreset (const juce::File& file);

    /** Saves into "User" under `name` made a legal file name, numbered on when taken ("Lead",
        then "Lead2"; "Pad 2" then "Pad 2_2"). False when the name has nothing legal left or the
        save fails. */
    bool saveUserPreset (const juce::String& name);

    /** True when the file `name` becomes in "User" (see saveUserPreset) is already there. */
    bool hasUserPreset (const juce::String& name) const;

    /** Saves into "User" under `name` made a legal file name, replacing a preset of that name.
        False when the name has nothing legal left or the save fails. */
    bool replaceUserPreset (const juce::String& name);

    /** Next or previous preset in display order, wrapping across categories. A preset that
        fails to load is stepped over, once around the library at most; when none loads, nothing
        changes. */
    void incrementPreset (bool next);

    /** Rescans, drops presets whose files have gone and tells the listeners. */
    void rescanAndUpdate();

    const juce::File& getRootDirectory() const noexcept { return rootDirectory; }
    const juce::String& getExtension() const noexcept { return extension; }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    //==============================================================================
    /** The browser lists "All" first while set; this plug-in leaves it off. */
    bool showAllCategory = false;

    /** Applies a preset's bytes in place of the registry's loadPresetState. The bytes have been
        checked to hold one valid tree before it is called. */
    std::function<void (const void* data, int size)> presetLoader;

    /** Guards `categories`; the browser reads them under its read lock and calls nothing of the
        library while it holds it. */
    juce::ReadWriteLock categoryLock;
    std::map<juce::Identifier, Category, CustomComparator> categories;

private:
    struct Lifetime;

    juce::AudioProcessor* processor;
    ParameterManager& parameterManager;
    juce::ListenerList<PresetManagerListener> listeners;
    std::unique_ptr<juce::FileChooser> saveChooser;
    std::unique_ptr<juce::FileChooser> loadChooser;
    mutable juce::CriticalSection currentPresetLock;
    Preset currentPreset;
    // Threads inside an operation whose own tree changes the library treats apart: a load's
    // replacement is not followed, a save's record is taken as it is (not matched), and the
    // pieces of a record being written are followed once, when it is whole.
    std::atomic<std::thread::id> loadingThread {};
    std::atomic<std::thread::id> keepExactThread {};
    std::atomic<std::thread::id> recordingThread {};
    juce::File rootDirectory;
    juce::String extension;
    std::shared_ptr<Lifetime> lifetime;

    juce::CriticalSection& stateLock() const noexcept;
    juce::ValueTree& stateTree() const;
    void writeRecord (const juce::File& file, const juce::String& category);
    void followRecord (const juce::String& path, const juce::String& category);
    /** rescanAndUpdate without the presetChanged call, which is left to the caller. */
    void rescanFolders();
    void setCurrent (const Preset& preset);
    juce::File getUserFolder() const;
    /** The file `name` made a legal file name is in "User"; none when nothing legal is left. */
    juce::File userPresetFile (const juce::String& name) const;
    bool removeVanishedPresets();
    void notifyPresetChanged();
    void notifyPresetListChanged();
    std::function<void()> whileAlive (std::function<void (PresetManager&)> call);
    void postToMessageThread (std::function<void (PresetManager&)> call);
    enum class Dialog { load, save };
    void openDialog (Dialog dialog);
    /** loadPreset without the dialog: false for a file that is missing or does not load. */
    bool loadPresetFile (const Preset& preset);
    juce::MemoryBlock stateRecordingFile (const juce::File& file, const juce::Identifier& category) const;

    static juce::Identifier identifierFor (const juce::String& text);
    /** Fills the first "Curr_Preset" child of `root`, appended when missing, with the record. */
    static juce::ValueTree writeRecordInto (juce::ValueTree root, const juce::File& file, const juce::String& category);

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
} // namespace quendril
