#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace marlipe
{
/** Keeps a value tree of preferences in a file: every change of the tree is written to the file,
    at once or, with a time-slice thread, at the store's next slice; and when the file changes on
    disk, the store reads it back and adopts it if its root has the store's type. The file holds
    one tree in JUCE's binary value-tree stream and nothing else.

    The tree belongs to the message thread: edit it there only. The thread never touches it; it
    writes a copy taken on the message thread, and a tree it reads is adopted on the message
    thread. A file is read as untrusted input: anything but one well-formed tree of the store's
    type leaves the tree as it is. Writes replace the file whole, so a failed write keeps the old
    one. Nothing in the plug-in creates this class. */
class Preferences : public juce::ValueTree::Listener,
                    public juce::TimeSliceClient
{
public:
    enum class Saving
    {
        immediately,          // each change saves before the changing call returns
        onOwnThread,          // changes are saved at the next slice of a thread the store starts
        onOwnThreadNotStarted // as above, but the thread is not started: the owner drives useTimeSlice()
    };

    /** Listens to `initialTree` (whose type should be `rootType`); does not read or write the file.
        Call load() to adopt what the file holds, or create it from the tree. */
    Preferences (const juce::File& file, const juce::Identifier& rootType, const juce::ValueTree& initialTree,
                 Saving saving = Saving::immediately, const juce::String& threadName = "Preferences");

    /** Saves a change not yet written, after stopping the thread's work on the store. */
    ~Preferences() override;

    /** Writes the tree to the file. False, with the write-error alert the first time, when the
        file is not an existing regular file or the write failed; the old file is then intact. */
    bool save();

    /** Reads the file and adopts its tree when it is well formed and its root has the store's
        type; creates a missing file from the tree. Off the message thread the tree is adopted
        later, on the message thread. */
    bool load();

    juce::File getFile() const { return file; }
    /** The live tree. A tree read from the file replaces it by assignment, so a listener that must
        hear of that (valueTreeRedirected) registers on this object, not on a copy. */
    juce::ValueTree& getTree() noexcept { return tree; }

    /** Saves at once without a thread; with one, marks the tree for the next slice and wakes it. */
    void markChanged();

    /** Saves a marked change, then reads the file back if its time changed since the store last
        saw it. Returns the interval until the next call. */
    int useTimeSlice() override;

    static constexpr int sliceIntervalMs = 500;
    static constexpr juce::int64 maxFileBytes = 16 * 1024 * 1024;

    /** Shows a failed save: by default a warning alert with one "Ok" button. Called on the
        message thread, at most once per store. */
    std::function<void (const juce::String& title, const juce::String& message)> showWriteError;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { markChanged(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { markChanged(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { markChanged(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { markChanged(); }
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}

    bool isStoreThread() const;
    void takeCopyOfTree();
    juce::ValueTree latestCopy() const;
    void adopt (const juce::ValueTree& loaded);
    void reportWriteError();
    juce::int64 readModificationTime() const;

    const juce::Identifier rootType;
    const juce::File file;
    // Held while the file is written or read, so a save on the thread and one on the message
    // thread never interleave.
    juce::CriticalSection fileLock;
    std::atomic<juce::int64> lastModificationTime { 0 };
    juce::ValueTree tree;
    // A copy of the tree as of its last change, never modified once made: what the thread writes.
    mutable juce::SpinLock copyLock;
    juce::ValueTree treeCopy;
    std::unique_ptr<juce::TimeSliceThread> thread;
    std::atomic<bool> needsSaving { false };
    std::atomic<bool> showWriteErrorAlert { true };

    JUCE_DECLARE_WEAK_REFERENCEABLE (Preferences)
    JUCE_DECLARE_NON_COPYABLE (Preferences)
};
} // namespace marlipe
