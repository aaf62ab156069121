// The band limits run only the first stage of their cascades; they must sound exactly like the
// whole cascade at slope 0.
#include "engine/SectionBandLimiter.h"
#include "tests/engine/WetSectionFixture.h"

#include <gtest/gtest.h>

TEST (SectionBandLimiter, SoundsExactlyLikeTheWholeCascadeAtSlopeZero)
{
    using Cascade = AudioDev::FilterIIR::FilterCascadedRBJStereo;
    SectionBandLimiter limiter;
    Cascade highPass, lowPass;
    highPass.setFilterType (1);
    lowPass.setFilterType (0);

    struct Step { double rate; float lowEdge, highEdge; bool clear; };
    // The third step repeats the second with its memories cleared, and at 32 kHz a high edge of
    // 20000 Hz lies above that rate's Nyquist of 16000 Hz.
    const Step steps[] = {
        { 44100, 20, 20000, false }, { 44100, 300, 5000, false }, { 44100, 300, 5000, true },
        { 32000, 300, 20000, false }, { 96000, 20, 20000, false },
    };
    // n keeps counting across all steps, so the noise carries on through each change of rate or
    // edges instead of starting again.
    int n = 0;
    for (const auto& s : steps)
    {
        limiter.init (s.rate);
        limiter.setLowEdgeHz (s.lowEdge);
        limiter.setHighEdgeHz (s.highEdge);
        for (auto* c : { &highPass, &lowPass })
            c->init (s.rate);
        highPass.setFrequency (s.lowEdge);
        lowPass.setFrequency (s.highEdge);
        // The limiter and both cascades lose their memories together, so their states stay alike.
        if (s.clear)
        {
            limiter.clear();
            for (auto* c : { &highPass, &lowPass })
                for (auto& stage : c->stages)
                    stage.clearMemories();
        }

        for (int i = 0; i < 4096; ++i, ++n)
        {
            double l = noiseInput (0, n), r = noiseInput (1, n);
            double expectedL = l, expectedR = r;
            limiter.process (l, r);
            // The reference runs the high-pass before the low-pass, and ASSERT_EQ needs exact
            // equality, so the limiter must match this order bit for bit.
            highPass.process (expectedL, expectedR);
            lowPass.process (expectedL, expectedR);
            ASSERT_EQ (l, expectedL) << s.rate << " at " << i;
            ASSERT_EQ (r, expectedR) << s.rate << " at " << i;
        }
    }
}
