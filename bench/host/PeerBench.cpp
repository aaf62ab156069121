// Our LV2 and installed LV2 peers side by side, through the same JUCE LV2 host: the same input,
// 48 kHz, 512-sample stereo blocks; ours with only the section that matches the peer switched on.
// Reports ns per stereo frame for each, then ours/peer for each pair.
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/host/PeerPairs.h"
#include "bench/host/RatioReporter.h"
#include "tests/host/HostedPlugin.h"

#include <cmath>
#include <random>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int inputBlocks = 94; // about a second of input, looped
constexpr int settleBlocks = (int) (2 * rate) / blockSize; // start-up and switch fades, reverb build-up

/** A seeded mix of a 220 Hz sine and white noise peaking at about -12 dBFS, different per channel. */
juce::AudioBuffer<float> makeInput()
{
    constexpr float partLevel = 0.125f; // sine and noise each at -18 dBFS, -12 dBFS together
    juce::AudioBuffer<float> input (2, inputBlocks * blockSize);
    std::mt19937 gen (5);
    std::uniform_real_distribution<float> noise (-partLevel, partLevel);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (c, i, partLevel * std::sin (6.28318530718f * 220.0f * (float) i / (float) rate + (float) c) + noise (gen));
    return input;
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* param : plugin.getParameters())
        if (param->getName (100) == name)
            return param;
    return nullptr;
}

/** Applies `settings` in order; names the first one the plug-in lacks, or returns empty. */
juce::String apply (juce::AudioPluginInstance& plugin, const std::vector<PeerSetting>& settings)
{
    for (const auto& setting : settings)
    {
        auto* param = parameterNamed (plugin, setting.parameterName);
        if (param == nullptr)
            return setting.parameterName;
        param->setValueNotifyingHost (param->getValueForText (setting.valueText));
    }
    return {};
}

void render (benchmark::State& state, std::unique_ptr<juce::AudioPluginInstance> plugin,
             const std::vector<std::vector<PeerSetting>>& settingLists)
{
    plugin->enableAllBuses();
    if (plugin->getTotalNumInputChannels() != 2 || plugin->getTotalNumOutputChannels() != 2)
    {
        state.SkipWithError ((plugin->getName() + " is not a stereo plug-in").toRawUTF8());
        return;
    }

    // Set after prepareToPlay: JUCE's LV2 host builds a new instance there.
    plugin->prepareToPlay (rate, blockSize);
    for (const auto& settings : settingLists)
        if (const auto missing = apply (*plugin, settings); missing.isNotEmpty())
        {
            state.SkipWithError ((plugin->getName() + " has no parameter \"" + missing + "\"").toRawUTF8());
            return;
        }

    static const auto input = makeInput();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int block = 0;
    const auto nextBlock = [&] {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input, c, block * blockSize, blockSize);
        block = (block + 1) % inputBlocks;
        plugin->processBlock (buffer, midi);
        midi.clear();
    };

    for (int i = 0; i < settleBlocks; ++i)
        nextBlock();

    for (auto _ : state)
    {
        nextBlock();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters[nsPerFrameCounter] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    plugin->releaseResources();
}

void runOurs (benchmark::State& state, const PeerPair& pair)
{
    auto plugin = HostedPlugin::load (HostedPlugin::Format::lv2, rate, blockSize);
    if (plugin == nullptr)
    {
        state.SkipWithError ("our LV2 was not found in " BRIMBLECAST_ARTEFACTS_DIR "/LV2 (build Brimblecast_LV2)");
        return;
    }
    render (state, std::move (plugin), { everySectionOff, pair.ourSettings });
}

void runPeer (benchmark::State& state, const PeerPair& pair)
{
    auto plugin = HostedPlugin::loadInstalledLV2 (pair.peerUri, rate, blockSize);
    if (plugin == nullptr)
    {
        const auto message = juce::String (pair.peerUri) + " is not installed (package " + pair.peerPackage
                             + ", tools/install-bench-peers.sh)";
        state.SkipWithError (message.toRawUTF8());
        return;
    }
    render (state, std::move (plugin), { pair.peerSettings });
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    for (const auto& pair : peerPairs)
    {
        const std::string name = pair.name;
        benchmark::RegisterBenchmark ((name + "/ours").c_str(), [&pair] (benchmark::State& s) { runOurs (s, pair); })
            ->Unit (benchmark::kMicrosecond);
        if (pair.peerUri != nullptr)
            benchmark::RegisterBenchmark ((name + "/peer").c_str(), [&pair] (benchmark::State& s) { runPeer (s, pair); })
                ->Unit (benchmark::kMicrosecond);
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
