/*
 * Tests BiquadRBJ::calcCoeffs by measuring each design's magnitude at a probe frequency, and tests
 * how FilterRBJ and FilterRBJStereo behave. Covered behaviour includes the frequency being held
 * below half the sample rate, the two channels sharing coefficients, memory surviving setting
 * changes, and bad settings keeping the last good design. It also checks that non-finite or
 * subnormal values are flushed to zero.
 */
#include "audiodev/FilterRBJ.h"
#include "FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace AudioDev::FilterIIR;
using FilterResponse::toDb;

namespace
{
constexpr double kRate = 44100.0;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One table row: the filter type code, the design inputs, the frequency at which to read the gain,
// and the expected gain in dB with its tolerance.
struct DesignCase
{
    const char* name;
    int type;
    double frequency, q, gainDb;
    double probeHz;
    double expectedDb, toleranceDb;
};

// The quality argument is an inverse bandwidth in octaves: q 0.5 is a true quality of 0.667,
// q 1 of 1.414 and q 5 of 7.21, which is each low-pass's gain at its cut-off.
const DesignCase designCases[] = {
    { "LowPassQualityAtCutoff", 3, 1000.0, 0.5, 0.0, 1000.0, toDb (0.6667), 1e-3 },
    { "LowPassUnityAtDc", 3, 1000.0, 0.5, 0.0, 0.0, 0.0, 1e-9 },
    { "LowPassResonantAtCutoff", 3, 1000.0, 5.0, 0.0, 1000.0, 17.16, 0.01 },
    { "HighPassQualityAtCutoff", 4, 1000.0, 0.5, 0.0, 1000.0, -3.52, 0.01 },
    { "HighPassUnityAtNyquist", 4, 1000.0, 0.5, 0.0, kRate / 2, 0.0, 1e-9 },
    { "PeakingGainAtCentre", 0, 1000.0, 1.0, 6.0, 1000.0, 6.0, 1e-9 },
    { "PeakingUnityAtDc", 0, 1000.0, 1.0, 6.0, 0.0, 0.0, 1e-9 },
    { "LowShelfGainAtDc", 1, 500.0, 0.5, 6.0, 0.0, 6.0, 1e-9 },
    { "LowShelfHalfGainAtCorner", 1, 500.0, 0.5, 6.0, 500.0, 3.0, 1e-9 },
    { "HighShelfGainAtNyquist", 2, 2500.0, 0.5, -6.0, kRate / 2, -6.0, 1e-9 },
    { "HighShelfUnityAtDc", 2, 2500.0, 0.5, -6.0, 0.0, 0.0, 1e-9 },
    { "BandPassZeroDbPeak", 5, 1000.0, 1.0, 0.0, 1000.0, 0.0, 1e-9 },
    { "ConstantSkirtPeakIsQuality", 6, 1000.0, 1.0, 0.0, 1000.0, toDb (std::sqrt (2.0)), 1e-4 },
    { "NegativeTypeIsConstantSkirt", -1, 1000.0, 1.0, 0.0, 1000.0, toDb (std::sqrt (2.0)), 1e-4 },
};

class BiquadDesign : public testing::TestWithParam<DesignCase>
{
};
} // namespace

TEST_P (BiquadDesign, MagnitudeAtProbe)
{
    const DesignCase& c = GetParam();
    const auto k = BiquadRBJ::calcCoeffs (c.type, c.frequency, c.q, c.gainDb, kRate);
    EXPECT_NEAR (toDb (FilterResponse::magnitude (k, c.probeHz, kRate)), c.expectedDb, c.toleranceDb);
}

// Each instance is named after its row, so a failure names the case.
INSTANTIATE_TEST_SUITE_P (Table, BiquadDesign, testing::ValuesIn (designCases),
                          [] (const testing::TestParamInfo<DesignCase>& p) { return std::string (p.param.name); });

TEST (BiquadRBJ, ShelfSlopeMappingOfConstructionQuality)
{
    // q 0.5 maps to a shelf quality of 0.39948; the low shelf's a0 - a2 is 4·sqrt(A)·alpha.
    const double gainDb = 12.0, A = std::pow (10.0, gainDb / 40.0);
    // Here A is 10^(12/40), about 1.995, so sqrt(A) is about 1.413. Multiplying k.a0 by (1 − k.a2)
    // recovers a0 − a2 from the stored a2.
    const auto k = BiquadRBJ::calcCoeffs (1, 500.0, 0.5, gainDb, kRate);
    const double alpha = k.a0 * (1.0 - k.a2) / (4.0 * std::sqrt (A));
    EXPECT_NEAR (alpha, std::sin (kTwoPi * 500.0 / kRate) / (2.0 * 0.39948), 1e-6);
}

TEST (BiquadRBJ, ZeroDbShelvesAndPeakAreUnityFilters)
{
    // A fixed seed makes the random input the same on every run.
    std::mt19937 random (7);
    std::uniform_real_distribution<double> sample (-1.0, 1.0);
    // At the default gain of 0 dB these types have a numerator equal to their denominator, so the
    // output must match the input to within rounding.
    for (int type : { 0, 1, 2 })
    {
        FilterRBJ filter;
        filter.setType (type);
        const auto& k = filter.channel.coeffs;
        EXPECT_EQ (k.b0, 1.0);
        EXPECT_EQ (k.b1, k.a1);
        EXPECT_EQ (k.b2, k.a2);
        for (int n = 0; n < 1000; ++n)
        {
            const double x = sample (random);
            double y = x;
            filter.process (y);
            ASSERT_NEAR (y, x, 1e-14) << "type " << type << " sample " << n;
        }
    }
}

TEST (BiquadRBJ, InputsOutsideTheDesignRangeGivePassThrough)
{
    // The inputs tried are a zero or negative rate, a NaN or negative frequency, a zero or tiny
    // quality, and an infinite gain. Each is expected to give coefficients that pass the signal
    // unchanged.
    const auto passThrough = BiquadCoefficients::passThrough();
    EXPECT_EQ (BiquadRBJ::calcCoeffs (3, 1000.0, 0.5, 0.0, 0.0), passThrough);
    EXPECT_EQ (BiquadRBJ::calcCoeffs (3, 1000.0, 0.5, 0.0, -44100.0), passThrough);
    EXPECT_EQ (BiquadRBJ::calcCoeffs (3, kNaN, 0.5, 0.0, kRate), passThrough);
    EXPECT_EQ (BiquadRBJ::calcCoeffs (3, -10.0, 0.5, 0.0, kRate), passThrough);
    EXPECT_EQ (BiquadRBJ::calcCoeffs (3, 1000.0, 0.0, 0.0, kRate), passThrough);
    EXPECT_EQ (BiquadRBJ::calcCoeffs (3, 1000.0, 1e-6, 0.0, kRate), passThrough); // sinh overflows
    EXPECT_EQ (BiquadRBJ::calcCoeffs (0, 1000.0, 0.5, kInf, kRate), passThrough);
    // A frequency above half the rate is designed as 22049 Hz, one below half of 44100.
    EXPECT_EQ (BiquadRBJ::calcCoeffs (3, 30000.0, 0.5, 0.0, kRate), BiquadRBJ::calcCoeffs (3, 22049.0, 0.5, 0.0, kRate));
}

// --- Filter sections ---

TEST (FilterRBJ, FrequencyHeldBelowHalfTheSampleRate)
{
    FilterRBJStereo filter;
    filter.setFrequency (22050.0);
    EXPECT_EQ (filter.frequency, 22049.0);
    filter.setFrequency (20000.0);
    // init re-clamps the stored 20000 Hz to 15999 Hz under the new rate and redesigns. Comparing
    // against type 3, q 0.5 and 0 dB shows these are the defaults.
    filter.init (32000.0);
    EXPECT_EQ (filter.frequency, 15999.0);
    EXPECT_EQ (filter.left.coeffs, BiquadRBJ::calcCoeffs (3, 15999.0, 0.5, 0.0, 32000.0));
}

TEST (FilterRBJ, StereoChannelsShareCoefficientsAndKeepTheirOwnMemory)
{
    FilterRBJStereo stereo;
    FilterRBJ mono;
    stereo.setFrequency (3000.0);
    mono.setFrequency (3000.0);
    for (int n = 0; n < 64; ++n)
    {
        // Left is a sine and right is an impulse, so the two states must differ while the mono
        // filter tracks left exactly.
        double l = std::sin (0.3 * n), r = n == 0 ? 1.0 : 0.0, m = l;
        stereo.process (l, r);
        mono.process (m);
        ASSERT_EQ (l, m);
        ASSERT_EQ (stereo.left.coeffs, stereo.right.coeffs);
    }
    EXPECT_NE (stereo.left.y1, stereo.right.y1);
}

TEST (FilterRBJ, SettingChangeKeepsMemory)
{
    FilterRBJ filter;
    filter.setFrequency (500.0);
    double x = 1.0;
    // The increment resets x to 1 on each pass, so the filter sees 2000 samples of DC and settles
    // with an output of 1.
    for (int n = 0; n < 2000; ++n, x = 1.0)
        filter.process (x);
    filter.setFrequency (5000.0);
    EXPECT_NEAR (filter.channel.y1, 1.0, 1e-9);
    x = 1.0;
    filter.process (x);
    EXPECT_NEAR (x, 1.0, 1e-9); // a low-pass at DC continues from where it stood
}

TEST (FilterRBJ, DirectlyWrittenSettingsAreDesignedAtTheNextSetter)
{
    FilterRBJ filter;
    filter.setFrequency (1000.0);
    // Writing the type field directly redesigns nothing; the next setter picks it up.
    filter.type = 4;
    filter.setFrequency (1000.0);
    EXPECT_EQ (filter.channel.coeffs, BiquadRBJ::calcCoeffs (4, 1000.0, 0.5, 0.0, kRate));

    // Coefficients set directly last only until the next setter redesigns from the stored
    // settings.
    filter.setCoefficients (BiquadCoefficients::passThrough());
    filter.setFrequency (1000.0);
    EXPECT_EQ (filter.channel.coeffs, BiquadRBJ::calcCoeffs (4, 1000.0, 0.5, 0.0, kRate));
}

TEST (FilterRBJ, BadSettingsKeepTheLastGoodDesign)
{
    FilterRBJ filter;
    filter.setFrequency (2000.0);
    const auto good = filter.channel.coeffs;
    // Each rate is rejected, so sampleRate keeps its default of 44100.
    for (double rate : { 0.0, -48000.0, kNaN, kInf })
        filter.init (rate);
    filter.setFrequency (kNaN);
    filter.setFrequency (kInf);
    filter.setQ (kNaN);
    filter.setGain (-kInf);
    EXPECT_EQ (filter.sampleRate, kRate);
    EXPECT_EQ (filter.frequency, 2000.0);
    EXPECT_EQ (filter.channel.coeffs, good);
}

TEST (FilterRBJ, NonFiniteInputClearsMemoryAndComesOutAsZero)
{
    for (double bad : { kNaN, kInf, -kInf })
    {
        FilterRBJ filter, fresh;
        filter.setFrequency (800.0);
        fresh.setFrequency (800.0);
        double x = 0.7;
        // Processing 0.7 first leaves memory behind. The later exact match with a fresh filter
        // then shows the bad sample cleared all of it.
        filter.process (x);
        x = bad;
        filter.process (x);
        EXPECT_EQ (x, 0.0);
        for (int n = 0; n < 16; ++n)
        {
            double a = std::cos (0.1 * n), b = a;
            filter.process (a);
            fresh.process (b);
            ASSERT_EQ (a, b);
        }
    }
}

TEST (FilterRBJ, SubnormalOutputsFlushToExactlyZero)
{
    FilterRBJ filter;
    filter.setFrequency (1000.0);
    // With b0 below 0.01, b0 times 1e-307 falls under the smallest normal double of about
    // 2.2e-308.
    ASSERT_LT (filter.channel.coeffs.b0, 0.01);
    double x = 1e-307; // b0·x is subnormal
    filter.process (x);
    EXPECT_EQ (x, 0.0);
    EXPECT_EQ (filter.channel.y1, 0.0);

    // At 1e-300 the product stays normal, so the output is kept.
    x = 1e-300;
    filter.process (x);
    EXPECT_GT (x, 0.0);
}
