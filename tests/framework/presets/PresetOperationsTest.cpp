// Loading, saving and stepping through presets with the real processor, in a temporary preset
// root: the current-preset record, the file-name rule, failures that must change nothing, the
// editor's scale, the default preset, notifications and threads.
#include "tests/framework/presets/PresetTestSupport.h"

#include <csignal>
#include <thread>

#if ! JUCE_WINDOWS
 #include <sys/resource.h>
#endif

using quendril::PresetManager;

namespace
{
// The property under which the state tree stores the editor's scale.
const juce::Identifier scaleId { "scale_fac_id" };

// The counters are atomic because presetChanged can run on the host's thread while the test thread
// reads them. presetListChanged checks that it is called only on the message thread.
struct RecordingListener : PresetManager::PresetManagerListener
{
    void presetChanged (const Preset& preset) override
    {
        lastChanged = preset.name.toString();
        lastChangedFile = preset.file;
        changedOn = std::this_thread::get_id();
        ++changes;
    }

    void presetListChanged() override
    {
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
        ++listChanges;
    }

    std::atomic<int> changes { 0 }, listChanges { 0 };
    juce::String lastChanged;
    juce::File lastChangedFile;
    std::thread::id changedOn;
};
} // namespace

using PresetOperations = PresetFixture;

//==============================================================================
TEST_F (PresetOperations, LoadAppliesTheFileAndRecordsIt)
{
    // The second argument is the marker value stored in the preset file. marker() reads that value
    // back from the live parameters.
    const auto file = writePreset ("Alpha/Lead.qzp", 70.0f);
    library().search();

    ASSERT_TRUE (library().loadPreset ({ file, "Alpha" }));

    EXPECT_EQ (marker(), 70.0f);
    EXPECT_EQ (currentName(), "Lead");
    EXPECT_EQ (currentCategory(), "Alpha");

    // After a load the record holds exactly two properties: the loaded file's full path and its
    // category.
    const auto record = liveRecord();
    ASSERT_EQ (record.getNumProperties(), 2);
    EXPECT_EQ (record[PresetManager::CurrentPresetFileId].toString(), file.getFullPathName());
    EXPECT_EQ (record[PresetManager::CurrentPresetCatId].toString(), "Alpha");
}

TEST_F (PresetOperations, LoadRecordsTheLoadedFileNotTheOneItsStateNames)
{
    // Whichever order the tree's listeners hear of the replacement, the loaded file is current.
    const auto other = writePreset ("Alpha/Other.qzp", 40.0f);
    library().search();
    ASSERT_TRUE (library().loadPreset ({ other, "Alpha" }));
    // This state was built while Other was current, so the record stored inside Copy names Other.
    // Loading Copy must still record Copy.
    const auto copy = writePreset ("Beta/Copy.qzp", stateWith ({ { markerParam, 60.0f } })); // records Other
    library().search();

    ASSERT_TRUE (library().loadPreset ({ copy, "Beta" }));

    EXPECT_EQ (marker(), 60.0f);
    EXPECT_EQ (currentName(), "Copy");
    EXPECT_EQ (liveRecord()[PresetManager::CurrentPresetFileId].toString(), copy.getFullPathName());
}

TEST_F (PresetOperations, UnreadablePresetChangesNothingAndIsNotRecorded)
{
    const auto good = writePreset ("Alpha/Good.qzp", 40.0f);
    library().search();
    ASSERT_TRUE (library().loadPreset ({ good, "Alpha" }));
    // Sets an unsaved marker value, so any partial apply of a bad file would show up as a change
    // from 55.
    params().setValue (markerParam, 55.0f);

    const auto valid = stateWith ({ { markerParam, 90.0f } });
    // Each bad file is a valid state changed one way: cut in half, given one extra byte, or with
    // its first byte set to zero.
    juce::MemoryBlock truncated (valid.getData(), valid.getSize() / 2);
    juce::MemoryBlock trailing (valid);
    trailing.append ("x", 1);
    juce::MemoryBlock zeroFirst (valid);
    zeroFirst[0] = 0;

    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "empty", {} },
        { "text", juce::MemoryBlock ("not a value tree", 16) },
        { "truncated", truncated },
        { "trailing", trailing },
        { "zero first", zeroFirst },
    };

    for (const auto& c : cases)
    {
        const auto file = presetRoot.file (juce::String ("Bad/") + c.name + ".qzp");
        ASSERT_TRUE (file.create()) << c.name;
        if (c.bytes.getSize() > 0) // writing nothing would delete the file
            ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize())) << c.name;
        // Rescans so the bad file is in the list before the load is tried.
        library().search();

        EXPECT_FALSE (library().loadPreset ({ file, "Bad" })) << c.name;
        EXPECT_EQ (marker(), 55.0f) << c.name;
        EXPECT_EQ (currentName(), "Good") << c.name;
        EXPECT_EQ (liveRecord()[PresetManager::CurrentPresetFileId].toString(), good.getFullPathName()) << c.name;
    }
}

TEST_F (PresetOperations, FileWrittenSinceTheLastScanBecomesCurrent)
{
    // As a file picked in the load dialog, added in a file manager or saved by another instance.
    writePreset ("Alpha/a1.qzp", 10.0f);
    library().search();
    RecordingListener listener;
    library().addListener (&listener);
    // Writes a new file after the last scan and loads it with the category its location implies,
    // as a file opened from outside the list would be.
    const auto loadUnscanned = [&] (const juce::String& path)
    {
        const auto file = writePreset (path, 70.0f);
        EXPECT_TRUE (library().loadPreset ({ file, library().getCatFromLocation (file) })) << path;
        return file.getFullPathName();
    };
    const auto currentPath = [&] { return library().getCurrentPreset().file.getFullPathName(); };

    const auto fresh = loadUnscanned ("Alpha/new.qzp");
    EXPECT_EQ (currentPath(), fresh);
    EXPECT_EQ (currentName(), "new");
    EXPECT_EQ (currentCategory(), "Alpha");
    EXPECT_EQ (listener.lastChangedFile.getFullPathName(), fresh) << "what the preset bar shows";

    // Stepping back reaches a1 and stepping forward returns to the new file. So a loaded file
    // takes part in stepping without another search.
    library().incrementPreset (false);
    EXPECT_EQ (currentName(), "a1");
    EXPECT_EQ (marker(), 10.0f);
    library().incrementPreset (true);
    EXPECT_EQ (currentPath(), fresh);

    // A preset with the same name in another category must not be swapped for the one already
    // known as Alpha/new.
    const auto sameNameElsewhere = loadUnscanned ("Gamma/new.qzp");
    EXPECT_EQ (currentPath(), sameNameElsewhere) << "not the known preset of that name";
    EXPECT_EQ (currentCategory(), "Gamma");
    library().removeListener (&listener);
}

TEST_F (PresetOperations, LoadKeepsTheEditorScale)
{
    const juce::var none;
    const struct
    {
        juce::var inState, inPreset;
    } cases[] = { { 1.2, 2.0 }, { none, 2.0 }, { 1.2, none }, { none, none } };

    for (const auto& c : cases)
    {
        const auto setScale = [this] (const juce::var& scale)
        {
            // Changes to the state tree are made under the parameters' state lock.
            const juce::ScopedLock lock (params().getStateLock());
            auto& state = params().valueTreeState->state;
            if (scale.isVoid())
                state.removeProperty (scaleId, nullptr);
            else
                state.setProperty (scaleId, scale, nullptr);
        };

        // The preset's scale is set before writing so the file carries it. The live value is set
        // afterwards, and the load must leave that live value, or its absence, in place.
        setScale (c.inPreset);
        const auto file = writePreset ("Scales/p.qzp");
        setScale (c.inState);
        library().search();

        ASSERT_TRUE (library().loadPreset ({ file, "Scales" }));

        const auto& state = params().valueTreeState->state;
        EXPECT_EQ (state.hasProperty (scaleId), ! c.inState.isVoid()) << c.inState.toString();
        EXPECT_EQ (state[scaleId], c.inState) << c.inState.toString();
    }
}

//==============================================================================
TEST_F (PresetOperations, DefaultPresetLoadsAtConstructionWithoutTheScale)
{
    {
        // Setting the scale before writing the default preset stores 2.0 in that file. The load at
        // construction must not bring the scale back.
        const juce::ScopedLock lock (params().getStateLock());
        params().valueTreeState->state.setProperty (scaleId, 2.0, nullptr);
    }
    writePreset ("Factory/Default Preset.qzp", 70.0f);
    restartProcessor();

    EXPECT_EQ (marker(), 70.0f);
    EXPECT_FALSE (params().valueTreeState->state.hasProperty (scaleId));
    EXPECT_EQ (currentName(), "Default Preset");
    EXPECT_EQ (currentCategory(), "Factory");
    // The default preset's name is Invalid, and it sorts first within its category.
    EXPECT_EQ (library().getPresetsInCategory ("Factory")[0].name, PresetManager::Invalid);
}

// A folder whose name ends in the preset extension is not a preset. No load happens and no record
// is written.
TEST_F (PresetOperations, FolderNamedLikeTheDefaultPresetIsNotLoaded)
{
    presetRoot.file ("Factory/Default Preset.qzp").createDirectory();
    restartProcessor();

    EXPECT_EQ (marker(), markerDefault);
    EXPECT_EQ (library().getCurrentPreset().name, PresetManager::Invalid);
    EXPECT_FALSE (liveRecord().isValid());
}

//==============================================================================
TEST_F (PresetOperations, SaveByNameNumbersOnWhenTaken)
{
    // These cases show the numbering rule. A plain name gets 2, then 3. A name that already ends
    // in a number gets "_2", as with "Pad 2" to "Pad 2_2". A number in brackets is raised, so
    // "Keys (2)" becomes "Keys (3)". "Bass 1.5" is saved as it is the first time.
    const struct
    {
        const char* name;
        const char* file;
    } saves[] = {
        { "Lead", "Lead.qzp" }, { "Lead", "Lead2.qzp" }, { "Lead", "Lead3.qzp" },
        { "Pad 2", "Pad 2.qzp" }, { "Pad 2", "Pad 2_2.qzp" },
        { "Bass 1.5", "Bass 1.5.qzp" }, { "Keys (2)", "Keys (2).qzp" }, { "Keys (2)", "Keys (3).qzp" },
    };

    for (const auto& s : saves)
    {
        processor().savePreset (s.name);
        const auto file = presetRoot.file ("User").getChildFile (s.file);

        ASSERT_TRUE (file.existsAsFile()) << s.file;
        EXPECT_EQ (library().getCurrentPreset().file, file);
        EXPECT_EQ (currentCategory(), "User");
        // The file names itself as the current preset.
        EXPECT_EQ (treeOf (file).getChildWithName (PresetManager::CurrentPresetTreeId)[PresetManager::CurrentPresetFileId]
                       .toString(), file.getFullPathName());
    }

    // Every save made a separate file, so the User count equals the number of saves.
    EXPECT_EQ (library().getPresetsInCategory (PresetManager::UserCat).size(), (int) std::size (saves));
}

TEST_F (PresetOperations, HostileNamesStayInsideUserOrAreRefused)
{
    const auto outside = juce::File ("/tmp/x.qzp");
    const bool outsideExisted = outside.exists();

    const struct
    {
        const char* name;
        const char* file; // inside User; null when refused
    } cases[] = {
        { "../x", "_x.qzp" }, { "/tmp/x", "_tmp_x.qzp" }, { "a/b", "a_b.qzp" }, { "a\\b", "a_b2.qzp" },
        { "~root", "_root.qzp" }, { " ..Pad. ", "Pad.qzp" }, { "", nullptr }, { "..", nullptr }, { "/", "_.qzp" },
    };

    juce::StringArray expected;

    for (const auto& c : cases)
    {
        EXPECT_EQ (library().saveUserPreset (c.name), c.file != nullptr) << c.name;

        if (c.file != nullptr)
            expected.add (juce::String ("Kolvan/Brimblecast/Presets/User/") + c.file);
    }

    // Sorted case-sensitively so it can be compared with the listing from filesBelow.
    expected.sort (false);
    EXPECT_EQ (filesBelow (presetRoot.dataFolder()), expected);
    // Nothing may be created outside the data folder, whether or not /tmp/x.qzp existed before.
    EXPECT_EQ (outside.exists(), outsideExisted);
}

TEST_F (PresetOperations, ReplaceByNameWritesOverTheUserPresetOfThatName)
{
    ASSERT_TRUE (processor().savePreset ("Lead"));
    EXPECT_TRUE (processor().hasUserPreset ("Lead"));
    // hasUserPreset turns the name into a file name before checking, so trailing spaces are
    // dropped.
    EXPECT_TRUE (processor().hasUserPreset ("Lead ")) << "the name is made a file name first";
    EXPECT_FALSE (processor().hasUserPreset ("Pad"));
    EXPECT_FALSE (processor().hasUserPreset (".."));

    params().setValue (markerParam, 61.0f);
    ASSERT_TRUE (processor().replaceUserPreset ("Lead"));
    // Replacing writes over Lead.qzp and does not make a numbered copy.
    EXPECT_EQ (filesBelow (presetRoot.file ("User")), (juce::StringArray { "Lead.qzp" }));
    EXPECT_EQ (library().getCurrentPreset().file, presetRoot.file ("User/Lead.qzp"));

    params().setValue (markerParam, 0.0f);
    // Reloading the current preset shows that the replaced file holds the value 61.
    ASSERT_TRUE (library().loadPreset (library().getCurrentPreset()));
    EXPECT_EQ (marker(), 61.0f);

    // A new name is simply saved; a name with nothing legal in it, or a failing write, is not.
    EXPECT_TRUE (processor().replaceUserPreset ("../Pad"));
    EXPECT_TRUE (presetRoot.file ("User/_Pad.qzp").existsAsFile());
    EXPECT_FALSE (processor().replaceUserPreset (" . "));
    presetRoot.file ("User/Folder.qzp").createDirectory();
    // A folder named like a preset counts as taken, but replacing it fails because it cannot be
    // written as a file.
    EXPECT_TRUE (processor().hasUserPreset ("Folder"));
    EXPECT_FALSE (processor().replaceUserPreset ("Folder"));
    EXPECT_FALSE (processor().savePreset (""));
}

TEST_F (PresetOperations, SaveOverAPresetKeepsItsPlace)
{
    const auto a = writePreset ("User/A.qzp", 10.0f);
    writePreset ("User/B.qzp", 20.0f);
    library().search();

    params().setValue (markerParam, 33.0f);
    // The file is written over in place, so the preset keeps its name and its first place in User.
    ASSERT_TRUE (library().savePreset (a));

    const auto presets = library().getPresetsInCategory (PresetManager::UserCat);
    ASSERT_EQ (presets.size(), 2);
    EXPECT_EQ (presets[0].file, a);
    EXPECT_EQ (currentName(), "A");

    params().setValue (markerParam, 0.0f);
    ASSERT_TRUE (library().loadPreset ({ a, "User" }));
    EXPECT_EQ (marker(), 33.0f);
    EXPECT_TRUE (filesBelow (presetRoot.file ("User")).size() == 2) << "temporary files left behind";
}

TEST_F (PresetOperations, FailedSaveLeavesTheOldFileAndTheCurrentPreset)
{
    const auto lead = writePreset ("User/Lead.qzp", 40.0f);
    library().search();
    ASSERT_TRUE (library().loadPreset ({ lead, "User" }));
    juce::MemoryBlock leadBytes;
    lead.loadFileAsData (leadBytes);

    presetRoot.file ("User/Folder.qzp").createDirectory();
    params().setValue (markerParam, 80.0f);

    // Checks the old file's bytes, the current preset, the record and that User holds only
    // Lead.qzp.
    const auto expectNothingChanged = [&] (const char* what)
    {
        juce::MemoryBlock now;
        lead.loadFileAsData (now);
        EXPECT_EQ (now, leadBytes) << what;
        EXPECT_EQ (library().getCurrentPreset().file, lead) << what;
        EXPECT_EQ (liveRecord()[PresetManager::CurrentPresetFileId].toString(), lead.getFullPathName()) << what;
        EXPECT_EQ (filesBelow (presetRoot.file ("User")), (juce::StringArray { "Lead.qzp" })) << what;
    };

    EXPECT_FALSE (library().savePreset (presetRoot.file ("User/Folder.qzp")));
    expectNothingChanged ("a folder as target");

    EXPECT_FALSE (library().savePreset (presetRoot.file ("User/Lead.qzp/inside.qzp")));
    expectNothingChanged ("a file as folder");

   #if ! JUCE_WINDOWS
    // Writes past a few bytes fail from here on, as on a full disk.
    rlimit previousLimit {};
    // Limits file writes to 16 bytes and ignores SIGXFSZ, so a write past the limit fails with an
    // error instead of ending the process. Both are restored before any checks, so the checks and
    // later tests run with the normal limit.
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previousLimit), 0);
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit tiny = previousLimit;
    tiny.rlim_cur = 16;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &tiny), 0);

    const bool overwrote = library().savePreset (lead);
    const bool created = library().savePreset (presetRoot.file ("User/New.qzp"));

    setrlimit (RLIMIT_FSIZE, &previousLimit);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (overwrote);
    EXPECT_FALSE (created);
    expectNothingChanged ("a failing write");
   #endif
}

//==============================================================================
TEST_F (PresetOperations, StepsWrapAcrossCategories)
{
    // Categories step in the order Factory Presets, User, Alpha. A step past either end wraps
    // around to the other end.
    for (const auto* path : { "Factory Presets/f1.qzp", "User/u1.qzp", "User/u2.qzp", "Alpha/a1.qzp", "Alpha/a2.qzp" })
        writePreset (path);
    library().search();

    const struct
    {
        const char* from; // empty: no preset current
        bool next;
        const char* to;
    } cases[] = {
        { "Factory Presets/f1.qzp", true, "User/u1.qzp" },
        { "User/u2.qzp", true, "Alpha/a1.qzp" },
        { "Alpha/a2.qzp", true, "Factory Presets/f1.qzp" },
        { "Factory Presets/f1.qzp", false, "Alpha/a2.qzp" },
        { "User/u1.qzp", false, "Factory Presets/f1.qzp" },
        { "Alpha/a1.qzp", false, "User/u2.qzp" },
        { "", true, "Factory Presets/f1.qzp" },
        { "", false, "Factory Presets/f1.qzp" },
    };

    for (const auto& c : cases)
    {
        // An empty "from" restarts with no preset current. Then either direction lands on the
        // first preset, f1.
        if (juce::String (c.from).isEmpty())
            restartProcessor();
        else
            ASSERT_TRUE (library().loadPreset (library().findMatchingPreset (
                { presetRoot.file (c.from), library().getCatFromLocation (presetRoot.file (c.from)) })));

        library().incrementPreset (c.next);
        EXPECT_EQ (library().getCurrentPreset().file, presetRoot.file (c.to)) << c.from << (c.next ? " next" : " previous");
    }
}

// The fixture creates an empty User folder, and stepping passes over it.
TEST_F (PresetOperations, StepsSkipAnEmptyUserCategory)
{
    writePreset ("Factory Presets/f1.qzp");
    writePreset ("Alpha/a1.qzp");
    library().search();

    ASSERT_TRUE (library().loadPreset ({ presetRoot.file ("Factory Presets/f1.qzp"), PresetManager::FacDefaults }));
    library().incrementPreset (true);
    EXPECT_EQ (currentName(), "a1");
    library().incrementPreset (true);
    EXPECT_EQ (currentName(), "f1");
}

// With one preset, a step in either direction reloads it, so the unsaved 10 becomes 70 again.
TEST_F (PresetOperations, ALonePresetReloadsItself)
{
    const auto only = writePreset ("Alpha/Only.qzp", 70.0f);
    library().search();
    ASSERT_TRUE (library().loadPreset ({ only, "Alpha" }));

    for (const bool next : { true, false })
    {
        params().setValue (markerParam, 10.0f);
        library().incrementPreset (next);
        EXPECT_EQ (marker(), 70.0f);
        EXPECT_EQ (library().getCurrentPreset().file, only);
    }
}

// a2 cannot be read, so each step goes on to the next preset that loads, in both directions.
TEST_F (PresetOperations, StepsPastPresetsThatFailToLoad)
{
    const juce::MemoryBlock garbage ("not a preset", 12);
    writePreset ("Alpha/a1.qzp", 10.0f);
    writePreset ("Alpha/a2.qzp", garbage);
    writePreset ("Alpha/a3.qzp", 30.0f);
    library().search();
    ASSERT_TRUE (library().loadPreset ({ presetRoot.file ("Alpha/a1.qzp"), "Alpha" }));

    const struct
    {
        bool next;
        const char* to;
        float marker;
    } steps[] = {
        { true, "a3", 30.0f }, { true, "a1", 10.0f }, { true, "a3", 30.0f }, { true, "a1", 10.0f },
        { false, "a3", 30.0f }, { false, "a1", 10.0f },
    };

    for (const auto& step : steps)
    {
        library().incrementPreset (step.next);
        EXPECT_EQ (currentName(), juce::String (step.to)) << (step.next ? "next" : "previous");
        EXPECT_EQ (marker(), step.marker) << step.to;
    }
}

// When no preset in the list can load, a step changes neither the parameters nor the record, and
// the current name stays "Default Preset".
TEST_F (PresetOperations, StepsLoadNothingWhenNoPresetLoads)
{
    const juce::MemoryBlock garbage ("not a preset", 12);
    writePreset ("Alpha/b1.qzp", garbage);
    writePreset ("Beta/b2.qzp", garbage);
    library().search();
    params().setValue (markerParam, 55.0f);
    const auto recordBefore = liveRecord();

    for (const bool next : { true, false })
    {
        library().incrementPreset (next);
        EXPECT_EQ (marker(), 55.0f);
        EXPECT_EQ (currentName(), "Default Preset");
        EXPECT_TRUE (liveRecord().isEquivalentTo (recordBefore));
    }
}

//==============================================================================
TEST_F (PresetOperations, HostRestoreFollowsTheRecordAndFallsBackWhenItsFileHasGone)
{
    const auto alphaPad = writePreset ("Alpha/Pad.qzp");
    const auto betaPad = writePreset ("Beta/Pad.qzp");
    library().search();
    ASSERT_TRUE (library().loadPreset ({ betaPad, "Beta" }));
    // This project state is taken while Beta/Pad is current, so its record names Beta/Pad.
    const auto projectState = stateWith ({});

    ASSERT_TRUE (library().loadPreset ({ alphaPad, "Alpha" }));
    processor().setStateInformation (projectState.getData(), (int) projectState.getSize());
    EXPECT_EQ (library().getCurrentPreset().file, betaPad);

    // The project names a file that is gone: a preset of that name elsewhere takes its place.
    betaPad.deleteFile();
    processor().setStateInformation (projectState.getData(), (int) projectState.getSize());
    // Drains the message queue, where the fallback is completed, before the checks.
    drainMessageQueue();
    EXPECT_EQ (library().getCurrentPreset().file, alphaPad);
    EXPECT_EQ (liveRecord()[PresetManager::CurrentPresetCatId].toString(), "Alpha");

    // With no preset of that name left, the record names none; the current preset stays.
    alphaPad.deleteFile();
    library().rescanAndUpdate();
    drainMessageQueue();
    // The record is cleared to an empty file and the Invalid category, but getCurrentPreset still
    // returns the old file.
    EXPECT_EQ (liveRecord()[PresetManager::CurrentPresetFileId].toString(), "");
    EXPECT_EQ (liveRecord()[PresetManager::CurrentPresetCatId].toString(), "Default Preset");
    EXPECT_EQ (library().getCurrentPreset().file, alphaPad);
}

TEST_F (PresetOperations, ListenersHearOnTheThreadsTheyShould)
{
    const auto file = writePreset ("Alpha/Lead.qzp");
    library().search();
    ASSERT_TRUE (library().loadPreset ({ file, "Alpha" }));
    const auto state = stateWith ({});
    drainMessageQueue();

    RecordingListener listener;
    library().addListener (&listener);
    writePreset ("Alpha/New.qzp");

    // A host restore on a thread of its own rescans there and finds the new file.
    std::thread hostThread ([&] { processor().setStateInformation (state.getData(), (int) state.getSize()); });
    const auto hostId = hostThread.get_id();
    hostThread.join();

    EXPECT_EQ (listener.changes, 1);
    EXPECT_EQ (listener.changedOn, hostId);
    EXPECT_EQ (listener.lastChanged, "Lead");
    EXPECT_EQ (listener.listChanges, 0) << "the list change is posted, not called at once";

    drainMessageQueue();
    EXPECT_EQ (listener.listChanges, 1);

    library().removeListener (&listener);
    library().rescanAndUpdate();
    // Once the listener is removed, a rescan does not reach it.
    EXPECT_EQ (listener.changes, 1);
}

TEST_F (PresetOperations, PostedCallsDoNothingOnceTheLibraryIsGone)
{
    RecordingListener listener;
    library().addListener (&listener);
    writePreset ("Alpha/a.qzp");
    const auto gone = writePreset ("Beta/b.qzp");
    library().search();
    ASSERT_TRUE (library().loadPreset ({ gone, "Beta" }));
    drainMessageQueue();
    const auto heard = listener.listChanges.load();

    // The rescan finds a file gone and posts both its list change and its follow-up.
    gone.deleteFile();
    library().rescanAndUpdate();
    // Destroys the processor and its library while the rescan's posted calls are still queued.
    // Draining must then deliver nothing.
    host.reset();
    drainMessageQueue();

    EXPECT_EQ (listener.listChanges, heard);
}

//==============================================================================
TEST_F (PresetOperations, LoadsWhileTheAudioThreadProcessesAndTheHostSaves)
{
    const auto low = writePreset ("Alpha/Low.qzp", 10.0f);
    const auto high = writePreset ("Alpha/High.qzp", 90.0f);
    library().search();

    std::atomic<bool> stop { false };
    // The audio thread processes blocks nonstop and the host thread saves state nonstop, both
    // while loads run on the test thread. Every saved state must be a valid tree.
    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> block (2, 64);
        juce::MidiBuffer midi;
        while (! stop)
        {
            block.clear();
            processor().processBlock (block, midi);
        }
    });

    std::atomic<int> badSaves { 0 };
    std::thread hostThread ([&]
    {
        while (! stop)
        {
            juce::MemoryBlock saved;
            processor().getStateInformation (saved);
            if (! treeOf (saved).isValid())
                ++badSaves;
            library().getCurrentPreset();
        }
    });

    constexpr int loads = 40;
    // Loads alternate between Low and High. The last one, i = 39, is odd, so High (90) is the
    // final state.
    for (int i = 0; i < loads; ++i)
        EXPECT_TRUE (library().loadPreset ({ i % 2 == 0 ? low : high, "Alpha" }));

    stop = true;
    audioThread.join();
    hostThread.join();

    EXPECT_EQ (badSaves, 0);
    EXPECT_EQ (marker(), 90.0f);
    EXPECT_EQ (currentName(), "High");
}
