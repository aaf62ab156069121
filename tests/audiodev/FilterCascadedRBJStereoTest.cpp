/*
 * Tests the stereo cascade of four RBJ biquad stages. CascadeRun feeds a 4 kHz sine and measures
 * the peak and the largest step between samples, so each stage count shows as a power of one
 * stage's gain from FilterResponse::magnitude. The tests check the 20 ms fade-in from silence, a
 * click-free crossfade when slope changes, a fade to silence for a slope past the stages, and that
 * setters apply one design to every stage.
 */
#include "audiodev/FilterCascadedRBJStereo.h"
#include "FilterResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace AudioDev::FilterIIR;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kFadeSamples = 882; // 20 ms at 44.1 kHz

// A sine well above a 1 kHz low-pass, so each stage count gives a clearly different level.
struct CascadeRun : testing::Test
{
    static constexpr double kProbeHz = 4000.0;
    FilterCascadedRBJStereo cascade;
    // The sample counter carries across run calls, so the sine continues without a jump.
    int n = 0;
    double last = 0.0;

    void SetUp() override { cascade.init (kRate); }

    // Runs the sine and returns the largest output and the largest sample-to-sample step.
    std::pair<double, double> run (int samples)
    {
        double peak = 0.0, largestStep = 0.0;
        for (int i = 0; i < samples; ++i, ++n)
        {
            double l = std::sin (kTwoPi * kProbeHz * n / kRate), r = l;
            cascade.process (l, r);
            // Both channels get the same input, so they must match exactly.
            EXPECT_EQ (l, r);
            peak = std::max (peak, std::fabs (l));
            largestStep = std::max (largestStep, std::fabs (l - last));
            last = l;
        }
        return { peak, largestStep };
    }

    double stageGain() const
    {
        return FilterResponse::magnitude (cascade.stages[0].coefficients(), kProbeHz, kRate);
    }
};
} // namespace

TEST_F (CascadeRun, FreshCascadeRisesFromSilenceOverAbout20ms)
{
    double l = 1.0, r = 1.0;
    cascade.process (l, r);
    // The first output of a fresh cascade is scaled by the first fade step, so even a DC input of
    // 1 comes out under 0.01.
    EXPECT_LT (l, 0.01);
    for (int i = 1; i < kFadeSamples; ++i)
    {
        l = r = 1.0;
        cascade.process (l, r);
    }
    EXPECT_NEAR (l, 0.99, 0.005); // the DC gain of a low-pass is 1; the weight covers 99 % in 20 ms
}

TEST_F (CascadeRun, SlopeChangeCrossfadesWithoutAClick)
{
    // One stage's gain at 4 kHz: the peak should match it at slope 0 and its square at slope 1.
    const double g = stageGain();
    run (20000);
    const auto [peakOneStage, steadyStep] = run (2000);
    EXPECT_NEAR (peakOneStage, g, 0.01 * g);
    EXPECT_NE (cascade.stages[3].left.y1, 0.0); // all four stages run whatever the slope

    cascade.slope = 1;
    const auto [fadePeak, fadeStep] = run (kFadeSamples);
    // The crossfade's largest step may exceed the steady one-stage step by at most 0.1 %, so no
    // jump is heard.
    EXPECT_LE (fadeStep, steadyStep * 1.001);
    // After 882 samples the weights have moved 99 % of the way: 0.99 for two stages, 0.01 for one.
    EXPECT_NEAR (cascade.stageWeights[1].current, 0.99, 1e-4);
    EXPECT_NEAR (cascade.stageWeights[0].current, 0.01, 1e-4);

    run (20000);
    EXPECT_NEAR (run (2000).first, g * g, 0.01 * g * g);
}

TEST_F (CascadeRun, SlopeOutsideTheStagesFadesToSilence)
{
    run (5000);
    // 7 lies past the four stages; after a second, the output is expected below 1e-30.
    cascade.slope = 7;
    run (44100);
    EXPECT_LT (run (100).first, 1e-30);
}

TEST (FilterCascadedRBJStereo, SettersReachEveryStageWithOneDesign)
{
    FilterCascadedRBJStereo cascade;
    cascade.setFilterType (1);
    cascade.setQ (5.0);
    cascade.setFrequency (20000.0);
    // Setters are given before init: the 20 kHz frequency is held at 15999 Hz for 32 kHz, and
    // filter type 1 gives RBJ type 4.
    cascade.init (32000.0);
    const auto expected = BiquadRBJ::calcCoeffs (4, 15999.0, 5.0, 0.0, 32000.0);
    for (const auto& stage : cascade.stages)
    {
        EXPECT_EQ (stage.type, 4);
        EXPECT_EQ (stage.frequency, 15999.0);
        EXPECT_EQ (stage.left.coeffs, expected);
        EXPECT_EQ (stage.right.coeffs, expected);
    }
    // Type 0 gives RBJ type 3, and −2 is expected to give type 4.
    cascade.setFilterType (0);
    EXPECT_EQ (cascade.stages[3].left.coeffs, BiquadRBJ::calcCoeffs (3, 15999.0, 5.0, 0.0, 32000.0));
    cascade.setFilterType (-2);
    EXPECT_EQ (cascade.stages[3].type, 4);
}

TEST (FilterCascadedRBJStereo, FullResonancePeaksAbout34dBWithTwoStages)
{
    FilterCascadedRBJStereo cascade;
    cascade.setQ (5.0);
    const double stageDb = FilterResponse::toDb (FilterResponse::magnitude (cascade.stages[0].coefficients(), 1000.0, kRate));
    // Two stages add their dB, so each stage at Q 5 should peak near 17.15 dB at 1 kHz.
    EXPECT_NEAR (2.0 * stageDb, 34.3, 0.05);
}
