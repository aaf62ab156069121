#pragma once

// One stereo frame of a chain section at a time, fed from a loop of white noise once the
// section's fades and memories have settled.
#include <benchmark/benchmark.h>

#include <array>
#include <random>

template <typename Section>
struct SectionFrameBench
{
    static constexpr double rate = 48000.0;
    static constexpr int noiseLength = 4096;

    /** `setUp` configures the section after its init; then two seconds of noise settle it. */
    template <typename SetUp>
    SectionFrameBench (unsigned seed, SetUp setUp)
    {
        section.init (rate);
        setUp (section);

        std::mt19937 gen (seed);
        std::uniform_real_distribution<double> dist (-0.5, 0.5);
        for (auto& s : noise)
            s = dist (gen);
        for (int i = 0; i < 2 * (int) rate; ++i)
            frame (i);
    }

    void frame (int i)
    {
        const auto k = (size_t) (i & (noiseLength - 1));
        double l = noise[k], r = noise[(k + 7) & (noiseLength - 1)];
        section.process (l, r, false);
        benchmark::DoNotOptimize (l);
        benchmark::DoNotOptimize (r);
    }

    void run (benchmark::State& state)
    {
        int i = 0;
        for (auto _ : state)
            frame (i++);
        state.SetItemsProcessed (state.iterations());
    }

    Section section;
    std::array<double, noiseLength> noise {};
};
