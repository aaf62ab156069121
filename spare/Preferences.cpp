#include "spare/Preferences.h"

#include "framework/state/FileReplacement.h"
#include "framework/state/StrictValueTreeReader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/stat.h>

namespace marlipe
{
namespace
{
// Devices and pipes are refused: opening a pipe with no writer blocks, and the safe replace
// would put a plain file in place of a device.
bool isRegularFile (const juce::File& file)
{
    struct stat info;
    return file.getFullPathName().isNotEmpty()
        && stat (file.getFullPathName().toRawUTF8(), &info) == 0
        && S_ISREG (info.st_mode);
}

void showWarningAlert (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton ("Ok"),
                                  nullptr);
}

bool isMessageThread()
{
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && juce::MessageManager::getInstanceWithoutCreating()->isThisTheMessageThread();
}
} // namespace

Preferences::Preferences (const juce::File& f, const juce::Identifier& type, const juce::ValueTree& initialTree,
                          Saving saving, const juce::String& threadName)
    : showWriteError (showWarningAlert), rootType (type), file (f), tree (initialTree)
{
    treeCopy = tree.createCopy();
    tree.addListener (this);

    if (saving != Saving::immediately)
    {
        thread = std::make_unique<juce::TimeSliceThread> (threadName);
        thread->addTimeSliceClient (this);
        if (saving == Saving::onOwnThread)
            thread->startThread();
    }
}

Preferences::~Preferences()
{
    tree.removeListener (this);

    if (thread != nullptr)
    {
        thread->removeTimeSliceClient (this); // waits for a slice that is running
        thread.reset();
    }

    // A change marked after the last slice would otherwise be lost.
    if (needsSaving.exchange (false))
        save();

    masterReference.clear();
}

bool Preferences::isStoreThread() const
{
    return thread != nullptr && thread->getThreadId() == juce::Thread::getCurrentThreadId();
}

void Preferences::takeCopyOfTree()
{
    auto copy = tree.createCopy();
    const juce::SpinLock::ScopedLockType sl (copyLock);
    std::swap (treeCopy, copy); // the old copy is released outside the lock
}

juce::ValueTree Preferences::latestCopy() const
{
    const juce::SpinLock::ScopedLockType sl (copyLock);
    return treeCopy;
}

void Preferences::markChanged()
{
    if (thread == nullptr)
    {
        save();
        return;
    }

    takeCopyOfTree();
    needsSaving = true;
    thread->notify();
}

bool Preferences::save()
{
    if (! isStoreThread())
        takeCopyOfTree();

    juce::MemoryOutputStream bytes;
    latestCopy().writeToStream (bytes);

    {
        const juce::ScopedLock sl (fileLock);
        if (isRegularFile (file) && file.hasWriteAccess()
            && quendril::replaceFileContents (file, bytes.getMemoryBlock()))
        {
            lastModificationTime = readModificationTime();
            return true;
        }
    }

    reportWriteError();
    return false;
}

void Preferences::reportWriteError()
{
    if (! showWriteErrorAlert.exchange (false))
        return;

    const juce::String title ("File Write Error");
    const auto message = "Could not save preferences file to location " + file.getFullPathName()
                       + " Check file permissions and that the file exists.";

    if (isMessageThread())
    {
        if (showWriteError)
            showWriteError (title, message);
        return;
    }

    juce::MessageManager::callAsync ([store = juce::WeakReference<Preferences> (this), title, message]
    {
        if (auto* s = store.get(); s != nullptr && s->showWriteError)
            s->showWriteError (title, message);
    });
}

bool Preferences::load()
{
    if (! file.exists())
        return file.create().wasOk() && save();

    juce::MemoryBlock data;
    {
        const juce::ScopedLock sl (fileLock);
        if (! isRegularFile (file) || file.getSize() > maxFileBytes)
            return false;

        juce::FileInputStream in (file);
        if (! in.openedOk())
            return false;
        in.readIntoMemoryBlock (data, (ssize_t) maxFileBytes + 1);
    }

    if ((juce::int64) data.getSize() > maxFileBytes)
        return false;

    auto loaded = quendril::readValueTreeStrictly (data.getData(), data.getSize());
    if (! loaded.isValid() || ! loaded.hasType (rootType))
        return false;

    if (isMessageThread())
    {
        adopt (loaded);
        return true;
    }

    juce::MessageManager::callAsync ([store = juce::WeakReference<Preferences> (this), loaded]
    {
        if (auto* s = store.get())
            s->adopt (loaded);
    });
    return true;
}

void Preferences::adopt (const juce::ValueTree& loaded)
{
    tree = loaded; // listeners hear valueTreeRedirected; the store does not save what it just read
    takeCopyOfTree();
}

int Preferences::useTimeSlice()
{
    if (needsSaving.exchange (false))
        save();

    // The time is taken before the file is read: a write landing while load() runs then shows
    // as a newer time at the next slice instead of being taken for the file just read.
    const auto modified = readModificationTime();
    if (modified != lastModificationTime)
    {
        lastModificationTime = modified;
        load(); // a save inside it records the time of what it wrote
    }
    return sliceIntervalMs;
}

juce::int64 Preferences::readModificationTime() const
{
    return file.exists() ? file.getLastModificationTime().toMilliseconds() : 0;
}
} // namespace marlipe
