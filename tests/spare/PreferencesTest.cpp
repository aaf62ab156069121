// The preferences store, in a temporary folder, with its slices driven by hand: what reaches the
// file and when, what is read back, and what a bad file or a failed write does.
#include "spare/Preferences.h"

#include "tests/framework/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace
{
// The type of every tree the store keeps; a file holding a tree of another type is not adopted.
const juce::Identifier prefsType ("PREFS");

// Writes the tree in JUCE's binary stream form, the same form readBack parses.
juce::MemoryBlock treeBytes (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

juce::ValueTree readBack (const juce::File& file)
{
    juce::FileInputStream in (file);
    // A file that cannot be opened gives an invalid tree, so fileHolds is false for a missing file
    // instead of failing.
    return in.openedOk() ? juce::ValueTree::readFromStream (in) : juce::ValueTree();
}

bool fileHolds (const juce::File& file, const juce::ValueTree& tree)
{
    return readBack (file).isEquivalentTo (tree);
}

// The "size" property tells one tree of this type from another.
juce::ValueTree prefsTree (int size)
{
    juce::ValueTree tree (prefsType);
    tree.setProperty ("size", size, nullptr);
    return tree;
}

// Writes a file as another program would, with a time the store has not seen.
void writeForeign (const juce::File& file, const juce::MemoryBlock& bytes, juce::int64 timeMs)
{
    if (bytes.isEmpty())
        ASSERT_TRUE (file.deleteFile() && file.create().wasOk()); // replaceWithData would delete it
    else
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    // A time the store has not seen, so its slice treats the file as changed; the tests raise the
    // time for each new file.
    ASSERT_TRUE (file.setLastModificationTime (juce::Time (timeMs)));
}

class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        // Each test starts with its own folder and an empty file.
        ASSERT_TRUE (file.create().wasOk());
    }
    void TearDown() override { folder.deleteRecursively(); }

    std::unique_ptr<marlipe::Preferences> makeStore (marlipe::Preferences::Saving saving, const juce::File& where)
    {
        // The store is given live as its tree and saves it as live changes.
        auto store = std::make_unique<marlipe::Preferences> (where, prefsType, live, saving);
        store->showWriteError = [this] (const juce::String& title, const juce::String& message)
        {
            // Kept as "title|message" so a test can count alerts and compare the whole text.
            alerts.add (title + "|" + message);
        };
        return store;
    }

    // A name of its own: CTest runs these tests as parallel processes, and a name picked as
    // "not there yet" can be picked by two of them at once.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("brimblecast-prefs-" + juce::Uuid().toString());
    const juce::File file = folder.getChildFile ("prefs.settings");
    // Starts with "size" 1, so an adopted foreign tree shows up as another size.
    juce::ValueTree live = prefsTree (1);
    juce::StringArray alerts;
};
} // namespace

TEST_F (PreferencesTest, WithoutThreadEveryChangeIsInTheFileBeforeTheCallReturns)
{
    // Saving immediately: each property change, child added and child removed is in the file as
    // soon as the call returns.
    auto store = makeStore (marlipe::Preferences::Saving::immediately, file);

    for (const auto& name : { "a", "b", "c" })
    {
        live.setProperty (name, juce::String (name) + "!", nullptr);
        EXPECT_TRUE (fileHolds (file, live)) << name;
    }
    juce::ValueTree child ("CHILD");
    live.appendChild (child, nullptr);
    EXPECT_TRUE (fileHolds (file, live));
    live.removeChild (child, nullptr);
    EXPECT_TRUE (fileHolds (file, live));
    EXPECT_TRUE (alerts.isEmpty());
}

TEST_F (PreferencesTest, WithThreadChangesWaitForTheSliceAndShareOneWrite)
{
    // The thread is not started, so the test runs each slice itself with useTimeSlice.
    auto store = makeStore (marlipe::Preferences::Saving::onOwnThreadNotStarted, file);
    // A first save gives the baseline that the three changes must not yet touch.
    ASSERT_TRUE (store->save());
    const auto before = readBack (file);

    live.setProperty ("a", 1, nullptr);
    live.setProperty ("b", 2, nullptr);
    live.setProperty ("c", 3, nullptr);
    EXPECT_TRUE (readBack (file).isEquivalentTo (before));

    // One slice writes all three changes at once and returns 500.
    EXPECT_EQ (store->useTimeSlice(), 500);
    EXPECT_TRUE (fileHolds (file, live));

    // A change after the slice took its mark is saved by the following one.
    live.setProperty ("d", 4, nullptr);
    store->useTimeSlice();
    EXPECT_TRUE (fileHolds (file, live));
}

TEST_F (PreferencesTest, ChangesMadeWhileTheThreadSavesAllReachTheFile)
{
    // Here the store's own thread saves while the loop below keeps changing the tree.
    auto store = makeStore (marlipe::Preferences::Saving::onOwnThread, file);

    for (int i = 0; i < 200; ++i)
    {
        live.setProperty ("counter", i, nullptr);
        // Every 20 changes the message loop runs for 30 ms, so changes keep arriving while saves
        // happen.
        if (i % 20 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    // Waits at most 5 seconds for the last value to reach the file.
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (! fileHolds (file, live) && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_TRUE (fileHolds (file, live));
    // No read-back replaced live with a tree of another type.
    EXPECT_TRUE (live.hasType (prefsType));
}

TEST_F (PreferencesTest, ForeignTreeOfTheSameTypeIsAdoptedAndOfAnotherTypeIgnoredUntilItChanges)
{
    auto store = makeStore (marlipe::Preferences::Saving::onOwnThreadNotStarted, file);
    ASSERT_TRUE (store->save());

    // Same type and a newer time: the next slice adopts the file, so "size" becomes 7.
    writeForeign (file, treeBytes (prefsTree (7)), 2000000);
    store->useTimeSlice();
    EXPECT_EQ ((int) store->getTree()["size"], 7);

    // The store keeps listening to the tree it adopted.
    auto adopted = store->getTree();
    adopted.setProperty ("size", 8, nullptr);
    store->useTimeSlice();
    EXPECT_TRUE (fileHolds (file, adopted));

    // A tree of type "OTHER" is not adopted, so "size" stays 8.
    writeForeign (file, treeBytes (juce::ValueTree ("OTHER")), 3000000);
    store->useTimeSlice();
    EXPECT_EQ ((int) store->getTree()["size"], 8);

    // Same time as the ignored file: not read again.
    writeForeign (file, treeBytes (prefsTree (9)), 3000000);
    store->useTimeSlice();
    EXPECT_EQ ((int) store->getTree()["size"], 8);

    // Only a new time makes the slice read the size 9 file that it passed over.
    ASSERT_TRUE (file.setLastModificationTime (juce::Time (4000000)));
    store->useTimeSlice();
    EXPECT_EQ ((int) store->getTree()["size"], 9);
}

TEST_F (PreferencesTest, TreeReadOnTheThreadIsAdoptedOnTheMessageThread)
{
    auto store = makeStore (marlipe::Preferences::Saving::onOwnThread, file);
    // The file is written after the thread has started, so the thread is the one that reads it.
    writeForeign (file, treeBytes (prefsTree (5)), 2000000);

    struct RedirectWatch : juce::ValueTree::Listener
    {
        void valueTreeRedirected (juce::ValueTree&) override
        {
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            ++redirects;
        }
        std::atomic<int> redirects { 0 };
        // Atomics, since the check that the callback ran on the message thread must not itself
        // depend on that thread.
        std::atomic<bool> onMessageThread { false };
    } watch;
    store->getTree().addListener (&watch);

    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (watch.redirects == 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // The read tree is adopted once.
    EXPECT_EQ (watch.redirects, 1);
    EXPECT_TRUE (watch.onMessageThread);
    EXPECT_EQ ((int) store->getTree()["size"], 5);
    store->getTree().removeListener (&watch);
}

TEST_F (PreferencesTest, DeletedFileIsWrittenAgainFromTheLiveTree)
{
    auto store = makeStore (marlipe::Preferences::Saving::onOwnThreadNotStarted, file);
    live.setProperty ("kept", true, nullptr);
    // The slice writes the change, so the file is current before it is deleted.
    store->useTimeSlice();

    ASSERT_TRUE (file.deleteFile());
    // The next slice finds the file gone and writes it again from the live tree.
    store->useTimeSlice();
    EXPECT_TRUE (fileHolds (file, live));
}

TEST_F (PreferencesTest, LoadCreatesAMissingFileAndItsFolders)
{
    // Two missing folders deep.
    const auto deep = folder.getChildFile ("x/y/prefs.settings");
    auto store = makeStore (marlipe::Preferences::Saving::immediately, deep);
    // Before load nothing exists at that path, so save fails.
    EXPECT_FALSE (store->save()); // not created yet
    EXPECT_TRUE (store->load());
    EXPECT_TRUE (fileHolds (deep, live));
}

namespace
{
/** Lowers this process's file size limit while it lives: writes past it fail (EFBIG), as on a
    full disk, for root too. SIGXFSZ, which would end the process, is ignored meanwhile. */
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes)
    {
        // SIGXFSZ is ignored before the limit is lowered, and the previous handler and limit are
        // kept for the destructor to restore.
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        auto limited = previous;
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit()
    {
        // The limit is restored before the handler, so no write past the small limit can meet the
        // default action of SIGXFSZ.
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace

TEST_F (PreferencesTest, FailedSaveReturnsFalseAndAlertsOnce)
{
    const auto pipe = folder.getChildFile ("a-pipe");
    // A FIFO and a folder are made to stand where a settings file should be.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (folder.getChildFile ("a-folder").createDirectory());
    const struct
    {
        const char* what;
        juce::File target;
        bool diskFull;
    } cases[] = {
        { "missing folder", folder.getChildFile ("gone/prefs.settings"), false },
        { "folder in place of the file", folder.getChildFile ("a-folder"), false },
        // A device or a pipe is refused: the safe replace would put a plain file in its place.
        { "pipe in place of the file", pipe, false },
        { "full disk", file, true },
    };

    for (const auto& c : cases)
    {
        alerts.clear();
        auto store = makeStore (marlipe::Preferences::Saving::immediately, c.target);
        {
            // The limit lives only across the two saves; one byte is too small for any settings
            // file.
            std::optional<FileSizeLimit> limit;
            if (c.diskFull)
                limit.emplace (1);
            // Two failed saves in a row must still give a single alert.
            EXPECT_FALSE (store->save()) << c.what;
            EXPECT_FALSE (store->save()) << c.what;
        }
        // A further change, after the limit is lifted, must not add a second alert either.
        live.setProperty ("x", juce::Random::getSystemRandom().nextInt(), nullptr);

        ASSERT_EQ (alerts.size(), 1) << c.what;
        EXPECT_EQ (alerts[0], "File Write Error|Could not save preferences file to location " + c.target.getFullPathName()
                                  + " Check file permissions and that the file exists.");
    }
    struct stat info;
    // The pipe is still a FIFO: the failed save did not replace it with a plain file.
    EXPECT_TRUE (stat (pipe.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode));
    // The failing save did not create the missing folder.
    EXPECT_FALSE (folder.getChildFile ("gone").exists());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.tmp"), 0) << "a temporary file was left";
}

TEST_F (PreferencesTest, FailureOnTheThreadAlertsOnTheMessageThread)
{
    // A missing folder, so every write on the thread fails.
    const auto target = folder.getChildFile ("gone/prefs.settings");
    // Made directly, so this test's handler, which records the thread it runs on, is the only one.
    auto store = std::make_unique<marlipe::Preferences> (target, prefsType, live,
                                                         marlipe::Preferences::Saving::onOwnThread);
    std::atomic<int> shown { 0 };
    std::atomic<bool> onMessageThread { false };
    store->showWriteError = [&] (const juce::String&, const juce::String&)
    {
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        ++shown;
    };
    // The change starts a save on the thread, which fails.
    live.setProperty ("x", 1, nullptr);

    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (shown == 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_EQ (shown, 1);
    EXPECT_TRUE (onMessageThread);
}

TEST_F (PreferencesTest, DestroyingRightAfterAChangeKeepsTheChange)
{
    auto store = makeStore (marlipe::Preferences::Saving::onOwnThread, file);
    live.setProperty ("last", "word", nullptr);
    // Destroyed right after the change: the destructor must write it before returning.
    store.reset();
    EXPECT_TRUE (fileHolds (file, live));
}

TEST_F (PreferencesTest, CutOrGarbledFileNeverReplacesTheTreeWithAnotherType)
{
    juce::ValueTree big (prefsType);
    // Eight children make a stream long enough to be cut at many lengths.
    for (int i = 0; i < 8; ++i)
    {
        juce::ValueTree child ("ITEM");
        child.setProperty ("index", i, nullptr);
        child.setProperty ("name", "item " + juce::String (i), nullptr);
        big.appendChild (child, nullptr);
    }
    const auto whole = treeBytes (big);
    auto store = makeStore (marlipe::Preferences::Saving::onOwnThreadNotStarted, file);

    // A fixed seed, so each run writes the same random bytes.
    juce::Random random (42);
    juce::int64 time = 5000000;
    // Cuts below the stream's size write a truncated copy; from its size up to 64 bytes beyond,
    // random bytes of that length are written instead, the first being an empty file.
    for (size_t cut = 0; cut <= whole.getSize() + 64; ++cut)
    {
        juce::MemoryBlock bytes;
        if (cut < whole.getSize())
            bytes.append (whole.getData(), cut);
        else
            for (size_t i = 0; i < cut; ++i)
            {
                const auto byte = (char) random.nextInt (256);
                bytes.append (&byte, 1);
            }

        // Each file gets a time 1000 ms later than the last, so the slice reads every one.
        writeForeign (file, bytes, time += 1000);
        store->useTimeSlice();
        // No cut or garbled file makes the store adopt a tree of another type.
        ASSERT_TRUE (store->getTree().hasType (prefsType)) << cut;
    }

    // Still running: a change is saved, and a good file is adopted.
    store->getTree().setProperty ("after", 1, nullptr);
    store->useTimeSlice();
    EXPECT_TRUE (fileHolds (file, store->getTree()));
    // A whole file with a newer time is adopted, giving back the eight-child tree.
    writeForeign (file, whole, time += 1000);
    store->useTimeSlice();
    EXPECT_TRUE (store->getTree().isEquivalentTo (big));
}
