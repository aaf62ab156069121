// The sequencer panel painted whole, as when the editor opens, and one poll of the playing step
// as the editor runs it every 16 ms: the step moves on, and only the columns whose outline
// changed (the old and the new one) are painted again. At the editor's scales 1 and 1.5.
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/QuendrilSequencerSecComponent.h"
#include "engine/PluginProcessor.h"
#include "toolkit/QuendrilLookAndFeel.h"

#include <array>
#include <cstdint>

namespace
{
struct SequencerCanvas
{
    explicit SequencerCanvas (float scale)
        : image (juce::Image::ARGB, juce::roundToInt (1110 * scale), juce::roundToInt (140 * scale), true),
          g (image)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
        panel = std::make_unique<QuendrilSequencerSecComponent> (processor);
        panel->setSize (1110, 140);
        g.addTransform (juce::AffineTransform::scale (scale));
    }

    ~SequencerCanvas()
    {
        panel.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    quendril::QuendrilLookAndFeel lnf;
    QuendrilAudioProcessor processor;
    std::unique_ptr<QuendrilSequencerSecComponent> panel;
    juce::Image image;
    juce::Graphics g;
};

void BM_SequencerPanelPaint (benchmark::State& state)
{
    SequencerCanvas canvas ((float) state.range (0) / 100.0f);
    for (auto _ : state)
    {
        canvas.panel->paintEntireComponent (canvas.g, false);
        benchmark::DoNotOptimize (canvas.image.getPixelData());
    }
}

void BM_SequencerPanelStepTick (benchmark::State& state)
{
    SequencerCanvas canvas ((float) state.range (0) / 100.0f);
    auto& currentStep = canvas.processor.getEffect().gate.currentStep;
    int step = 0;
    std::int64_t repaintedColumns = 0;

    for (auto _ : state)
    {
        step = (step + 1) % 16;
        currentStep.store (step, std::memory_order_relaxed);

        std::array<bool, 16> before {};
        for (int i = 0; i < 16; ++i)
            before[(size_t) i] = canvas.panel->getStep (i).getIsCurrentStep();

        canvas.panel->timerCallback();

        // What the repaint of a changed column asks for: the panel's paint clipped to it, then the
        // column and its controls.
        for (int i = 0; i < 16; ++i)
        {
            if (canvas.panel->getStep (i).getIsCurrentStep() == before[(size_t) i])
                continue;
            ++repaintedColumns;
            const juce::Graphics::ScopedSaveState save (canvas.g);
            canvas.g.reduceClipRegion (canvas.panel->getStep (i).getBounds());
            canvas.panel->paintEntireComponent (canvas.g, false);
        }
        benchmark::DoNotOptimize (canvas.image.getPixelData());
    }
    state.counters["columnsPerTick"] = benchmark::Counter ((double) repaintedColumns / (double) state.iterations());
}
} // namespace

BENCHMARK (BM_SequencerPanelPaint)->Arg (100)->Arg (150)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SequencerPanelStepTick)->Arg (100)->Arg (150)->Unit (benchmark::kMicrosecond);
