// Fuzz target for the preferences store's loading: whatever bytes the file holds, the store must
// neither crash nor hang nor allocate without bound, and its tree keeps the store's root type.
//
// Built with libFuzzer (the "fuzz" preset) it explores on its own. Built without it, main()
// replays every file of a corpus folder plus deterministic mutations of each (truncations,
// bit flips, byte insertions), which is what the test run does.
#include "spare/Preferences.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
const juce::Identifier rootType ("PREFERENCES");

// Made once and kept for the life of the process, as in the state fuzz target.
juce::ScopedJuceInitialiser_GUI* volatile juceRuntime = nullptr;
marlipe::Preferences* store = nullptr;
juce::File* fuzzedFile = nullptr;
juce::int64 fileTime = 1000000;

juce::ValueTree seedTree()
{
    juce::ValueTree tree (rootType);
    tree.setProperty ("window_width", 1250, nullptr);
    tree.setProperty ("theme", "dark", nullptr);
    juce::ValueTree recent ("RECENT");
    recent.setProperty ("path", "/presets/User/Lead.qzp", nullptr);
    tree.appendChild (recent, nullptr);
    return tree;
}

marlipe::Preferences& preferences()
{
    if (store == nullptr)
    {
        juceRuntime = new juce::ScopedJuceInitialiser_GUI();
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("brimblecast-prefs-fuzz", "", false);
        folder.createDirectory();
        fuzzedFile = new juce::File (folder.getChildFile ("preferences.settings"));
        fuzzedFile->create();
        store = new marlipe::Preferences (*fuzzedFile, rootType, seedTree(),
                                          marlipe::Preferences::Saving::onOwnThreadNotStarted);
        store->showWriteError = [] (const juce::String&, const juce::String&) {};
    }
    return *store;
}

void runOne (const uint8_t* data, size_t size)
{
    auto& p = preferences();
    {
        juce::FileOutputStream out (*fuzzedFile);
        if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed() || ! out.write (data, size))
            std::abort();
    }
    fuzzedFile->setLastModificationTime (juce::Time (fileTime += 1000)); // the store reads only a changed file
    p.useTimeSlice();

    if (! p.getTree().hasType (rootType))
        std::abort();

    // Whatever was adopted can be written again.
    p.getTree().setProperty ("touched", (int) size, nullptr);
    p.useTimeSlice();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    runOne (data, size);
    return 0;
}

#ifndef BRIMBLECAST_LIBFUZZER
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s corpus-folder | --write-seeds folder\n", argv[0]);
        return 2;
    }

    if (juce::String (argv[1]) == "--write-seeds" && argc > 2)
    {
        const auto folder = juce::File (juce::String (argv[2]));
        folder.createDirectory();
        juce::MemoryOutputStream out;
        seedTree().writeToStream (out);
        folder.getChildFile ("preferences.settings").replaceWithData (out.getData(), out.getDataSize());
        return 0;
    }

    juce::Array<juce::File> files;
    juce::File { juce::String (argv[1]) }.findChildFiles (files, juce::File::findFiles, false);
    files.sort();

    juce::Random random (20261215);
    int runs = 0;
    for (const auto& file : files)
    {
        juce::MemoryBlock seed;
        file.loadFileAsData (seed);
        const auto* bytes = static_cast<const uint8_t*> (seed.getData());
        const auto size = seed.getSize();

        runOne (bytes, size);
        ++runs;

        for (int m = 0; m < 4000 && size > 0; ++m)
        {
            std::vector<uint8_t> mutated (bytes, bytes + size);
            switch (m % 4)
            {
                case 0: mutated.resize ((size_t) random.nextInt ((int) size)); break;
                case 1: mutated[(size_t) random.nextInt ((int) size)] ^= (uint8_t) (1 << random.nextInt (8)); break;
                case 2: mutated.insert (mutated.begin() + random.nextInt ((int) size), (uint8_t) random.nextInt (256)); break;
                default: mutated[(size_t) random.nextInt ((int) size)] = (uint8_t) random.nextInt (256); break;
            }
            runOne (mutated.data(), mutated.size());
            ++runs;
        }
    }

    fuzzedFile->getParentDirectory().deleteRecursively();
    std::printf ("%d passed, 0 failed\n", runs);
    return files.isEmpty() ? 1 : 0;
}
#endif
