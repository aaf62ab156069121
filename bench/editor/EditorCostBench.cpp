// The open editor's cost: the whole editor in a real window on an X display, its message loop
// run for ten seconds while another thread processes audio at real-time pace (a playing
// transport, so the steps advance, and a swelling tone, so the meters move). Reported: the
// message thread's CPU time per second of wall time, and how often and how long the interface,
// the sequencer panel and the level meters painted. At the editor's scales 1 and 1.5, which
// need a 2560 x 1440 screen: run it through bench/editor/run-editor-bench.sh. Once more with no
// audio at all: what the open editor costs while nothing moves.
#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/QuendrilEditorComponent.h"
#include "editor/QuendrilSequencerSecComponent.h"
#include "engine/PluginProcessor.h"
#include "toolkit/QuendrilPeakMeter.h"
#include "tests/support/XTestSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <ctime>
#include <thread>
#include <vector>

namespace juce
{
// JUCE's own step of its message loop (juce_events): waits for the next message or event and
// dispatches it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int measuredMilliseconds = 10000;
constexpr int settlingMilliseconds = 1000;

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** Runs the message loop as a host's does, waiting on the X connection and JUCE's message pipe
    between messages. (MessageManager::runDispatchLoopUntil polls, waking every millisecond, which
    would cost the message thread more than the editor does.) Timers due every 15 ms keep it from
    overrunning by more than that. */
void runMessageLoopFor (int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** Stands in a component's paint path as JUCE's cached image would, to time each of its paints:
    it paints the component as usual and keeps nothing. The component owns it. */
class PaintClock : public juce::CachedComponentImage
{
public:
    explicit PaintClock (juce::Component& c) : component (c) {}

    void paint (juce::Graphics& g) override
    {
        const auto start = std::chrono::steady_clock::now();
        component.paintEntireComponent (g, false);
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        ++paints;
    }
    bool invalidateAll() override { return true; }
    bool invalidate (const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}

    void reset() { seconds = 0.0; paints = 0; }

    double seconds = 0.0;
    int paints = 0;

private:
    juce::Component& component;
};

PaintClock& clockOn (juce::Component& component)
{
    auto* clock = new PaintClock (component);
    component.setCachedComponentImage (clock);
    return *clock;
}

template <typename ComponentType>
void collect (juce::Component& root, std::vector<juce::Component*>& found)
{
    for (auto* child : root.getChildren())
    {
        if (dynamic_cast<ComponentType*> (child) != nullptr)
            found.push_back (child);
        collect<ComponentType> (*child, found);
    }
}

/** A host's playing transport at 120 BPM, advanced by the audio thread before each block. */
struct PlayingTransport : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};

/** Processes blocks on a thread of its own, each at the moment its audio would be due: a 220 Hz
    tone whose level swells and falls over three seconds. */
class RealTimeAudio
{
public:
    explicit RealTimeAudio (QuendrilAudioProcessor& p) : processor (p)
    {
        transport.info.setBpm (120.0);
        transport.info.setIsPlaying (true);
        transport.info.setPpqPosition (0.0);
        processor.setPlayHead (&transport);
        processor.prepareToPlay (sampleRate, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~RealTimeAudio()
    {
        running.store (false);
        thread.join();
        processor.setPlayHead (nullptr);
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto blockDuration = std::chrono::duration<double> (blockSize / sampleRate);
        auto due = std::chrono::steady_clock::now();
        std::int64_t sample = 0;

        while (running.load())
        {
            for (int i = 0; i < blockSize; ++i, ++sample)
            {
                const auto t = (double) sample / sampleRate;
                const auto swell = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * t / 3.0);
                const auto value = (float) (0.7 * swell * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t));
                buffer.setSample (0, i, value);
                buffer.setSample (1, i, value);
            }
            processor.processBlock (buffer, midi);
            transport.info.setPpqPosition ((double) sample / sampleRate * 2.0);

            due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
            std::this_thread::sleep_until (due);
        }
    }

    QuendrilAudioProcessor& processor;
    PlayingTransport transport;
    std::atomic<bool> running { true };
    std::thread thread;
};

void BM_OpenEditorCost (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    const auto withAudio = state.range (1) != 0;
    xtest::XServer x;
    if (! x.isOpen())
    {
        state.SkipWithError ("no X display: run bench/editor/run-editor-bench.sh");
        return;
    }
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr || display->totalArea.getHeight() != 1440)
    {
        state.SkipWithError ("needs a 2560 x 1440 screen, where the default scale is 1");
        return;
    }

    for (auto _ : state)
    {
        QuendrilAudioProcessor processor;
        {
            auto& registry = processor.getParameterManager();
            const juce::ScopedLock stateTurn (registry.getStateLock());
            registry.valueTreeState->state.setProperty ("scale_fac_id", (double) scale, nullptr);
        }
        std::optional<RealTimeAudio> audio;
        if (withAudio)
            audio.emplace (processor);

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        std::vector<juce::Component*> interfaces, sequencers, meters;
        collect<QuendrilEditorComponent> (*editor, interfaces);
        collect<QuendrilSequencerSecComponent> (*editor, sequencers);
        collect<quendril::QuendrilPeakMeter> (*editor, meters);
        if (interfaces.size() != 1 || sequencers.size() != 1 || meters.size() != 2)
        {
            state.SkipWithError ("the editor's interface, sequencer panel or meters were not found");
            return;
        }
        // The window's own paint does not pass through a cached image; the interface it holds
        // (everything but the background) does.
        auto& window = clockOn (*interfaces.front());
        auto& sequencer = clockOn (*sequencers.front());
        std::vector<PaintClock*> meterClocks { &clockOn (*meters[0]), &clockOn (*meters[1]) };

        xtest::DesktopWindow shown (x, *editor, { 40, 40, editor->getWidth(), editor->getHeight() });
        if (! shown.isShowing())
        {
            state.SkipWithError ("the editor's window did not appear");
            return;
        }
        runMessageLoopFor (settlingMilliseconds);
        for (auto* clock : { &window, &sequencer, meterClocks[0], meterClocks[1] })
            clock->reset();

        const auto cpuBefore = threadCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        runMessageLoopFor (measuredMilliseconds);
        const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallBefore).count();
        const auto cpu = threadCpuSeconds() - cpuBefore;
        state.SetIterationTime (wall);

        const auto perPaintMicroseconds = [] (double seconds, int paints) { return paints > 0 ? 1.0e6 * seconds / paints : 0.0; };
        const auto meterSeconds = meterClocks[0]->seconds + meterClocks[1]->seconds;
        const auto meterPaints = meterClocks[0]->paints + meterClocks[1]->paints;

        state.counters["cpuPercent"] = 100.0 * cpu / wall;
        state.counters["interfacePaintsPerSecond"] = window.paints / wall;
        state.counters["interfacePaintUs"] = perPaintMicroseconds (window.seconds, window.paints);
        state.counters["sequencerPaintsPerSecond"] = sequencer.paints / wall;
        state.counters["sequencerPaintUs"] = perPaintMicroseconds (sequencer.seconds, sequencer.paints);
        state.counters["meterPaintsPerSecond"] = meterPaints / wall;
        state.counters["meterPaintUs"] = perPaintMicroseconds (meterSeconds, meterPaints);
    }
}
} // namespace

// Arguments: the scale in percent, and whether audio runs (0: the editor idle, for its floor cost).
BENCHMARK (BM_OpenEditorCost)
    ->ArgNames ({ "scale", "audio" })
    ->Args ({ 100, 1 })
    ->Args ({ 150, 1 })
    ->Args ({ 100, 0 })
    ->Iterations (1)
    ->UseManualTime()
    ->Unit (benchmark::kSecond);
