// The registry's hot paths: the block-start step with a full set of queued changes, and a
// change arriving from the message thread.
#include <benchmark/benchmark.h>

#include "tests/framework/parameters/RegistryHost.h"

#include <array>

using namespace registry_test;

namespace
{
constexpr int numHostParameters = 98;

/** 98 float parameters whose value callbacks only store the value, like setters would. */
class BenchHost
{
public:
    BenchHost()
    {
        for (int i = 0; i < numHostParameters; ++i)
        {
            auto& d = host.declareFloat ("param_" + juce::String (i), 0.0f, 100.0f, 50.0f);
            d.label = " %";
            d.valueCallback = [this, i] (float v) { applied[(size_t) i] = v; };
            ids.add (d.id);
        }

        host.registerAll ("Bench_state");
        block();
    }

    void block() { audio.run ([this] { host.registry.applyPendingUpdates(); }); }

    RegistryHost host;
    AudioThread audio;
    juce::StringArray ids;
    std::array<float, numHostParameters> applied {};
};

/** Every parameter changed once on the message thread, then one block start on the audio thread
    re-dispatches all 98 and runs their value callbacks. Only the block start is timed. */
void applyPendingUpdatesWith98QueuedChanges (benchmark::State& state)
{
    BenchHost bench;
    auto& registry = bench.host.registry;
    float value = 0.0f;
    std::chrono::duration<double> elapsed {};

    for (auto _ : state)
    {
        value = value > 90.0f ? 0.0f : value + 1.0f;

        for (const auto& id : bench.ids)
            registry.setValue (id, value);

        bench.audio.run ([&]
        {
            const auto start = std::chrono::steady_clock::now();
            registry.applyPendingUpdates();
            elapsed = std::chrono::steady_clock::now() - start;
        });

        state.SetIterationTime (elapsed.count());
    }

    benchmark::DoNotOptimize (bench.applied);
}
BENCHMARK (applyPendingUpdatesWith98QueuedChanges)->UseManualTime();

/** One change entering on the message thread: its listener, then the queue to the audio thread,
    which a block start empties now and then (untimed). */
void parameterChangedFromTheMessageThread (benchmark::State& state)
{
    struct CountingListener : ParameterManager::Listener
    {
        void parameterChanged (const juce::String&, float) override { ++calls; }
        int calls = 0;
    } listener;

    BenchHost bench;
    auto& registry = bench.host.registry;
    const juce::String id = bench.ids[40];
    registry.addParameterListener (id, &listener);
    int queued = 0;

    for (auto _ : state)
    {
        registry.parameterChanged (id, 25.0f);

        if (++queued == ParameterManager::UpdateFifo::maxWaiting)
        {
            state.PauseTiming();
            bench.block();
            queued = 0;
            state.ResumeTiming();
        }
    }

    registry.removeParameterListener (id, &listener);
    benchmark::DoNotOptimize (listener.calls);
}
BENCHMARK (parameterChangedFromTheMessageThread);
} // namespace
