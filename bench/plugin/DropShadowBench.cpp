// The toolkit's soft shadow of a knob-sized shape (a 100 px circle, radius 10) painted into an
// image as a knob's paint would: kept from the paint before, or blurred afresh, at the editor's
// scales 1 and 1.5. JUCE's own shadow of the same circle is there for comparison; it keeps
// nothing and works at scale 1 only.
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "toolkit/DropShadow.h"

namespace
{
constexpr int knobSide = 140;
constexpr float circleSide = 100.0f;
constexpr int radius = 10;

struct KnobCanvas
{
    explicit KnobCanvas (float scale)
        : image (juce::Image::ARGB, juce::roundToInt ((float) knobSide * scale), juce::roundToInt ((float) knobSide * scale), true),
          g (image)
    {
        g.addTransform (juce::AffineTransform::scale (scale));
        circle.addEllipse (20.0f, 20.0f, circleSide, circleSide);
    }

    juce::Image image;
    juce::Graphics g;
    juce::Path circle;
};

void BM_DropShadowKept (benchmark::State& state)
{
    KnobCanvas canvas ((float) state.range (0) / 100.0f);
    quendril::DropShadow shadow (juce::Colour (0x80000000), radius);
    shadow.render (canvas.g, canvas.circle);

    for (auto _ : state)
        shadow.render (canvas.g, canvas.circle);
}

void BM_DropShadowRecoloured (benchmark::State& state)
{
    KnobCanvas canvas ((float) state.range (0) / 100.0f);
    quendril::DropShadow shadow (juce::Colour (0x80000000), radius);
    bool flip = false;

    for (auto _ : state)
    {
        shadow.setColor (flip ? juce::Colour (0xB2FF5454) : juce::Colour (0xB228E159));
        flip = ! flip;
        shadow.render (canvas.g, canvas.circle);
    }
}

void BM_DropShadowBlurred (benchmark::State& state)
{
    KnobCanvas canvas ((float) state.range (0) / 100.0f);

    for (auto _ : state)
    {
        quendril::DropShadow shadow (juce::Colour (0x80000000), radius);
        shadow.render (canvas.g, canvas.circle);
    }
}

void BM_JuceDropShadow (benchmark::State& state)
{
    KnobCanvas canvas (1.0f);
    const juce::DropShadow shadow (juce::Colour (0x80000000), radius, {});

    for (auto _ : state)
        shadow.drawForPath (canvas.g, canvas.circle);
}

// A level meter's two bars in the editor's input/output panel (about 24 x 220 at scale 1): one
// paint's worth, levels moving, so both are blurred every time.
void BM_DropShadowMeterBars (benchmark::State& state)
{
    KnobCanvas canvas ((float) state.range (0) / 100.0f);
    quendril::DropShadow shadow (juce::Colours::white, radius);
    float level = 0.0f;

    for (auto _ : state)
    {
        level = level > 0.9f ? 0.1f : level + 0.01f;
        for (const auto x : { 3.0f, 15.0f })
        {
            juce::Path bar;
            bar.addRectangle (x, 10.0f + 110.0f * (1.0f - level), 3.0f, 110.0f * level);
            shadow.render (canvas.g, bar);
        }
    }
}
} // namespace

BENCHMARK (BM_DropShadowKept)->Arg (100)->Arg (150)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DropShadowRecoloured)->Arg (100)->Arg (150)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DropShadowBlurred)->Arg (100)->Arg (150)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_JuceDropShadow)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DropShadowMeterBars)->Arg (100)->Arg (150)->Unit (benchmark::kMicrosecond);
