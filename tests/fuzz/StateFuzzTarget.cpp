// Fuzz target for the host's state restore: whatever bytes arrive, the processor must neither
// crash nor hang, nor allocate without bound, and must keep producing finite audio.
//
// Built with libFuzzer (the "fuzz" preset) it explores on its own. Built without it, main()
// replays every file of a corpus folder plus deterministic mutations of each (truncations,
// bit flips, byte insertions), which is what the test run does.
#include "engine/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace
{
// Made once and kept for the life of the process (never torn down at exit, where JUCE's shutdown
// order is not ours to control). Held at namespace scope, so a leak checker still sees them; the
// runtime's pointer is never read again, so it is volatile to keep its store.
juce::ScopedJuceInitialiser_GUI* volatile juceRuntime = nullptr;
QuendrilAudioProcessor* fuzzedProcessor = nullptr;

QuendrilAudioProcessor& processor()
{
    if (fuzzedProcessor == nullptr)
    {
        juceRuntime = new juce::ScopedJuceInitialiser_GUI();
        fuzzedProcessor = new QuendrilAudioProcessor();
        fuzzedProcessor->prepareToPlay (48000.0, 64);
    }
    return *fuzzedProcessor;
}

void runOne (const uint8_t* data, size_t size)
{
    auto& p = processor();
    p.setStateInformation (data, (int) std::min (size, (size_t) std::numeric_limits<int>::max()));

    juce::AudioBuffer<float> buffer (2, 64);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (c, i, 0.1f);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                std::abort();

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
}
} // namespace

// Preset folders the processor creates go to a scratch folder, never the user's own.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("brimblecast-fuzz-data");
    scratch.createDirectory();
    setenv ("XDG_DATA_HOME", scratch.getFullPathName().toRawUTF8(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    runOne (data, size);
    return 0;
}

#ifndef BRIMBLECAST_LIBFUZZER
int main (int argc, char** argv)
{
    LLVMFuzzerInitialize (&argc, &argv);

    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s corpus-folder | --write-seeds folder\n", argv[0]);
        return 2;
    }

    if (juce::String (argv[1]) == "--write-seeds" && argc > 2)
    {
        // Seeds: the default state, and one with every parameter moved and the optional parts present.
        const auto folder = juce::File (juce::String (argv[2]));
        folder.createDirectory();
        auto& p = processor();
        juce::MemoryBlock state;
        p.getStateInformation (state);
        folder.getChildFile ("default.state").replaceWithData (state.getData(), state.getSize());

        auto& params = p.getParameterManager();
        for (auto& entry : params.declarations)
            params.setNormValue (entry.first, 0.7f);
        params.valueTreeState->state.setProperty ("scale_fac_id", 1.2, nullptr);
        juce::ValueTree preset ("Curr_Preset");
        preset.setProperty ("Curr_File", "/presets/User/Lead.qzp", nullptr);
        preset.setProperty ("Curr_Cat", "User", nullptr);
        params.valueTreeState->state.appendChild (preset, nullptr);
        p.getStateInformation (state);
        folder.getChildFile ("moved.state").replaceWithData (state.getData(), state.getSize());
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

    std::printf ("%d passed, 0 failed\n", runs);
    return files.isEmpty() ? 1 : 0;
}
#endif
