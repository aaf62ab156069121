/*
 * Tests the stereo filter by configuring it through makeFilter and measuring its impulse response
 * with FilterResponse, which sums the response against a rotating phasor to get its magnitude at
 * chosen frequencies. Types 0 and 1 are summed as the low and high halves of a crossover, and type
 * 2 is checked as an all-pass. The remaining tests cover frequencies held below Nyquist, invalid
 * settings that keep the last design, non-finite and subnormal samples, and stereo processing that
 * must match each channel run alone bit for bit.
 */
#include "audiodev/FilterLWRStaticStereo.h"
#include "FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using AudioDev::FilterIIR::FilterLWRStaticStereo;

namespace
{
constexpr double kRate = 44100.0;
// The magnitudes come only from the first kLength samples of each response, so the 1e-9 tolerances
// assume the responses have died away by then.
constexpr int kLength = 16384;
// The probes bracket the 1000 Hz crossover at 999 and 1001 Hz and stay below the 22050 Hz Nyquist
// limit of kRate.
const double probes[] = { 20.0, 100.0, 500.0, 999.0, 1000.0, 1001.0, 2000.0, 5000.0, 12000.0, 21000.0 };

// Returns a filter whose sections were designed by update from the four fields; a caller that
// changes a field later must call update again, as BadSettingsKeepTheLastGoodDesign does.
FilterLWRStaticStereo makeFilter (int type, int order, double hz = 1000.0, double rate = kRate)
{
    FilterLWRStaticStereo f;
    f.type = type;
    f.order = order;
    f.frequency = hz;
    f.sampleRate = rate;
    f.update();
    return f;
}

// Takes the filter by value, so running the impulse through it leaves the caller's copy in its
// initial state; the same sample goes to both channels and only the left output is recorded.
std::vector<double> impulseResponse (FilterLWRStaticStereo f)
{
    return FilterResponse::impulseResponse ([&f] (double x) {
        double r = x;
        f.process (x, r);
        // Equal inputs on both channels must give equal outputs, so any difference between the
        // channels fails here.
        EXPECT_EQ (x, r);
        return x;
    }, kLength);
}

// In the instantiation only order 0 subtracts the high half (sign -1); orders 1 to 3 add it.
struct CrossoverCase
{
    int order;
    double highPassSign; // second-order crossovers sum flat only as a difference
};

class LinkwitzRiley : public testing::TestWithParam<CrossoverCase>
{
};
} // namespace

// -6.0206 dB is 20 log10(0.5), so each half passes exactly half the amplitude at the 1000 Hz
// crossover, while low + sign * high keeps unit magnitude at every probe.
TEST_P (LinkwitzRiley, LowAndHighSumFlatAndMeetAtMinus6dB)
{
    const auto [order, sign] = GetParam();
    const auto low = impulseResponse (makeFilter (0, order));
    const auto high = impulseResponse (makeFilter (1, order));
    std::vector<double> sum (low.size());
    for (size_t n = 0; n < sum.size(); ++n)
        sum[n] = low[n] + sign * high[n];

    for (double hz : probes)
        EXPECT_NEAR (FilterResponse::magnitude (sum, hz, kRate), 1.0, 1e-9) << hz << " Hz";
    EXPECT_NEAR (FilterResponse::toDb (FilterResponse::magnitude (low, 1000.0, kRate)), -6.0206, 1e-3);
    EXPECT_NEAR (FilterResponse::toDb (FilterResponse::magnitude (high, 1000.0, kRate)), -6.0206, 1e-3);
}

INSTANTIATE_TEST_SUITE_P (Orders, LinkwitzRiley,
                          testing::Values (CrossoverCase { 0, -1.0 }, CrossoverCase { 1, 1.0 }, CrossoverCase { 2, 1.0 },
                                           CrossoverCase { 3, 1.0 }));

TEST (FilterLWRStaticStereo, AllPassIsFlat)
{
    for (int order : { 0, 1 })
    {
        const auto h = impulseResponse (makeFilter (2, order));
        for (double hz : probes)
            EXPECT_NEAR (FilterResponse::magnitude (h, hz, kRate), 1.0, 1e-9) << "order " << order << ", " << hz << " Hz";
    }
}

// At 8000 Hz Nyquist is 4000 Hz; asking for 5000 Hz must give coefficients identical to asking for
// 3999 Hz, while the stored frequency keeps 5000.
TEST (FilterLWRStaticStereo, FrequencyAtOrAboveNyquistIsHeldBelowIt)
{
    // At 8 kHz a 5000 Hz crossover would put the poles outside the unit circle.
    for (int type : { 0, 1, 2 })
    {
        const auto held = makeFilter (type, 1, 5000.0, 8000.0);
        EXPECT_EQ (held.frequency, 5000.0); // the owner's value stays for a later higher rate
        const auto reference = makeFilter (type, 1, 3999.0, 8000.0);
        for (int i = 0; i < 2; ++i)
        {
            const auto& s = held.sections[(size_t) i];
            EXPECT_EQ (s.b0[0], reference.sections[(size_t) i].b0[0]);
            EXPECT_EQ (s.a1[0], reference.sections[(size_t) i].a1[0]);
            EXPECT_EQ (s.a2[0], reference.sections[(size_t) i].a2[0]);
            // These two checks are the stability triangle for a biquad denominator 1 + a1 z^-1 +
            // a2 z^-2: |a2| < 1 and |a1| < 1 + a2.
            EXPECT_LT (std::fabs (s.a2[0]), 1.0) << "type " << type;
            EXPECT_LT (std::fabs (s.a1[0]), 1.0 + s.a2[0]) << "type " << type;
        }
    }
}

// Each update sees one bad value in turn (zero rate, NaN frequency, order 5), and the last sees
// order 5 and type 9 together; none of them may replace the order-1 low-pass coefficients copied
// into good.
TEST (FilterLWRStaticStereo, BadSettingsKeepTheLastGoodDesign)
{
    auto f = makeFilter (0, 1);
    const auto good = f.sections;
    f.sampleRate = 0.0;
    f.update();
    f.sampleRate = kRate;
    f.frequency = std::numeric_limits<double>::quiet_NaN();
    f.update();
    f.frequency = 1000.0;
    f.order = 5;
    f.update();
    f.type = 9;
    f.update();
    for (size_t i = 0; i < good.size(); ++i)
    {
        EXPECT_EQ (f.sections[i].b0[0], good[i].b0[0]);
        EXPECT_EQ (f.sections[i].a1[0], good[i].a1[0]);
    }
    double l = 1.0, r = 1.0; // an order beyond the sections runs only the designed ones
    f.process (l, r);
    EXPECT_TRUE (std::isfinite (l));
}

TEST (FilterLWRStaticStereo, NonFiniteInputDoesNotStickAsNaN)
{
    auto f = makeFilter (1, 1);
    double l = 0.5, r = 0.5;
    f.process (l, r);
    l = std::numeric_limits<double>::quiet_NaN();
    r = std::numeric_limits<double>::infinity();
    f.process (l, r);
    EXPECT_TRUE (std::isfinite (l));
    EXPECT_TRUE (std::isfinite (r));
    for (int n = 0; n < 4000; ++n)
    {
        l = r = 0.0;
        f.process (l, r);
    }
    EXPECT_LT (std::fabs (l), 1e-12);
    EXPECT_LT (std::fabs (r), 1e-12);
}

TEST (FilterLWRStaticStereo, SubnormalOutputsFlushToExactlyZero)
{
    auto f = makeFilter (0, 0);
    // This is a precondition. With b0 below 0.01, 1e-307 * b0 is under 1e-309, which is below the
    // smallest normal double (about 2.2e-308). The raw product would therefore be subnormal, and
    // the filter must return exactly zero instead.
    ASSERT_LT (f.sections[0].b0[0], 0.01);
    double l = 1e-307, r = -1e-307;
    f.process (l, r);
    EXPECT_EQ (l, 0.0);
    EXPECT_EQ (r, 0.0);
}

// memcmp compares bit patterns, so NaN payloads and the sign of zero must also agree between
// stereo and single-channel processing.
TEST (FilterLWRStaticStereo, BothChannelsInStepMatchEachChannelAlone)
{
    // Noise with a NaN, an infinity, a run of subnormals and a signed zero, in one channel at a time.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::vector<double> left, right;
    unsigned seed = 11;
    for (int n = 0; n < 3000; ++n)
    {
        // Each step keeps the top 24 bits of the 32-bit state and divides by 2^24, giving noise in
        // -0.5..0.5; the right channel is 0.25 minus the left.
        seed = seed * 1664525u + 1013904223u;
        left.push_back ((double) (seed >> 8) / 16777216.0 - 0.5);
        right.push_back (0.25 - left.back());
    }
    left[500] = nan;
    right[900] = -inf;
    for (int n = 1200; n < 2400; ++n)
        left[(size_t) n] = n < 2300 ? 0.0 : 1e-310;
    right[2500] = -0.0;

    for (int type : { 0, 1, 2 })
        for (int order : { 0, 1, 3 })
        {
            // The two single-channel copies are taken before any processing, so all three filters
            // start from the same designed state.
            auto both = makeFilter (type, order), leftAlone = both, rightAlone = both;
            for (size_t n = 0; n < left.size(); ++n)
            {
                double l = left[n], r = right[n], lAlone = left[n], rAlone = right[n];
                both.process (l, r);
                leftAlone.processLeft (lAlone);
                rightAlone.processRight (rAlone);
                ASSERT_EQ (std::memcmp (&l, &lAlone, sizeof l), 0) << "type " << type << " order " << order << " sample " << n;
                ASSERT_EQ (std::memcmp (&r, &rAlone, sizeof r), 0) << "type " << type << " order " << order << " sample " << n;
            }
        }
}
