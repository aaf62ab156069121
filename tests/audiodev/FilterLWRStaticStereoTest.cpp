#include "AudioDev/FilterLWRStaticStereo.h"
#include "FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using AudioDev::FilterIIR::FilterLWRStaticStereo;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kLength = 16384;
const double probes[] = { 20.0, 100.0, 500.0, 999.0, 1000.0, 1001.0, 2000.0, 5000.0, 12000.0, 21000.0 };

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

std::vector<double> impulseResponse (FilterLWRStaticStereo f)
{
    return FilterResponse::impulseResponse ([&f] (double x) {
        double r = x;
        f.process (x, r);
        EXPECT_EQ (x, r);
        return x;
    }, kLength);
}

struct CrossoverCase
{
    int order;
    double highPassSign; // second-order crossovers sum flat only as a difference
};

class LinkwitzRiley : public testing::TestWithParam<CrossoverCase>
{
};
} // namespace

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
            const auto& s = held.leftSections[(size_t) i];
            EXPECT_EQ (s.b0, reference.leftSections[(size_t) i].b0);
            EXPECT_EQ (s.a1, reference.leftSections[(size_t) i].a1);
            EXPECT_EQ (s.a2, reference.leftSections[(size_t) i].a2);
            EXPECT_LT (std::fabs (s.a2), 1.0) << "type " << type;
            EXPECT_LT (std::fabs (s.a1), 1.0 + s.a2) << "type " << type;
        }
    }
}

TEST (FilterLWRStaticStereo, BadSettingsKeepTheLastGoodDesign)
{
    auto f = makeFilter (0, 1);
    const auto good = f.leftSections;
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
        EXPECT_EQ (f.leftSections[i].b0, good[i].b0);
        EXPECT_EQ (f.leftSections[i].a1, good[i].a1);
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
    ASSERT_LT (f.leftSections[0].b0, 0.01);
    double l = 1e-307, r = -1e-307;
    f.process (l, r);
    EXPECT_EQ (l, 0.0);
    EXPECT_EQ (r, 0.0);
}
