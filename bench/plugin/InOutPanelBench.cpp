// One paint of the input or output panel (50 x 630: the meter with its two glowing bars under
// the gain fader) into an image at the editor's scales 1 and 1.5, as the meter's 33 ms timer asks
// for it. The levels move between paints, as music makes them, so the bars' shadows are
// worked out afresh each time.
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/QuendrilInOutComponent.h"
#include "engine/PluginProcessor.h"

namespace
{
constexpr int blockSize = 512;

void paintPanel (benchmark::State& state, const char* parameterID, int meterIndex)
{
    const auto scale = (float) state.range (0) / 100.0f;
    QuendrilAudioProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);
    QuendrilInOutComponent panel (processor, parameterID, meterIndex);
    panel.setSize (50, 630);

    juce::Image image (juce::Image::ARGB, juce::roundToInt (50.0f * scale), juce::roundToInt (630.0f * scale), true);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    float level = 0.05f;

    for (auto _ : state)
    {
        state.PauseTiming();
        level = level > 0.9f ? 0.05f : level * 1.3f;
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), level, blockSize);
        processor.processBlock (buffer, midi);
        state.ResumeTiming();

        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        panel.paintEntireComponent (g, false);
    }
}

void BM_InputPanelPaint (benchmark::State& state) { paintPanel (state, "input_gain", 0); }
void BM_OutputPanelPaint (benchmark::State& state) { paintPanel (state, "output_gain", 1); }
} // namespace

BENCHMARK (BM_InputPanelPaint)->Arg (100)->Arg (150)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OutputPanelPaint)->Arg (100)->Arg (150)->Unit (benchmark::kMicrosecond);
