#include <gtest/gtest.h>

#include "engine/MeterChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
// A rate low enough that the two-second holds run out many times within the test signal.
constexpr double kLowRate = 50.0;

// Loud and quiet stretches, repeated peaks, values a hair apart, a slow rise, silence, NaN and infinity.
std::vector<double> meterTestSignal()
{
    std::vector<double> s;
    for (int i = 0; i < 1500; ++i)
    {
        const double envelope = 0.5 + 0.5 * std::sin (i * 0.011);
        s.push_back (envelope * std::sin (i * 0.7) * (i % 300 < 150 ? 1.0 : 0.01));
        if (i % 97 == 0)
            s.push_back (s.back());
        if (i % 131 == 0)
            s.push_back (std::nextafter (s.back(), 2.0));
    }
    for (int i = 0; i < 200; ++i)
        s.push_back (0.3 * (1.0 + i * 1.0e-10)); // a slow rise: every sample a new maximum by a hair
    s.insert (s.begin() + 400, 300, 0.0);
    s.insert (s.begin() + 900, { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.5 });
    return s;
}
} // namespace

// The channel skips the maximum's logarithm where it cannot matter: every reading must still be
// what the plain units give, through every hold that runs out.
TEST (MeterChannel, ReadsExactlyWhatThePlainUnitsRead)
{
    MeterChannel channel;
    AudioDev::Metering::LevelFollower level;
    AudioDev::Metering::ClipDetector<2> clip;
    AudioDev::Metering::MaxValueDetector<2, -96> maximum;
    channel.init (kLowRate);
    level.init (kLowRate);
    clip.init (kLowRate);
    maximum.init (kLowRate);

    int index = 0;
    for (const double x : meterTestSignal())
    {
        channel.process (x);
        level.process (x);
        clip.process (x);
        maximum.process (x);

        const float normalized = (float) std::clamp (1.0 - std::min (level.readDb(), 0.0) / -48.0, 0.0, 1.0);
        ASSERT_EQ (channel.readNormalized(), normalized) << "sample " << index;
        ASSERT_EQ (channel.readClipped(), clip.readClipped()) << "sample " << index;
        ASSERT_EQ (channel.readMaxDb(), (float) maximum.readMaxDb()) << "sample " << index;
        ++index;
    }
}

TEST (MeterChannel, NormalizedLevelIsLinearInDecibelsFromTheFloorToFullScale)
{
    const struct
    {
        double db;
        float expected;
    } cases[] = { { -60.0, 0.0f }, { -48.0, 0.0f }, { -36.0, 0.25f }, { -24.0, 0.5f }, { -6.0, 0.875f }, { 0.0, 1.0f }, { 6.0, 1.0f } };

    for (const auto& c : cases)
    {
        MeterChannel channel;
        channel.init (48000.0);
        channel.process (std::pow (10.0, c.db / 20.0)); // instant rise
        EXPECT_NEAR (channel.readNormalized(), c.expected, 1.0e-6f) << c.db << " dB";
    }
}

// Two channels fed in one call take their logarithms together: each must read exactly what it
// reads fed alone, with the lanes out of step (one in range while the other is silent, NaN or
// infinite).
TEST (MeterChannel, ChannelsFedTogetherReadAsFedAlone)
{
    const auto signal = meterTestSignal();
    MeterChannel left, right, aloneLeft, aloneRight;
    for (auto* channel : { &left, &right, &aloneLeft, &aloneRight })
        channel->init (kLowRate);

    for (size_t i = 0; i < signal.size(); ++i)
    {
        const double xl = signal[i];
        const double xr = signal[(i * 7 + 300) % signal.size()];
        MeterChannel::process (left, right, xl, xr);
        aloneLeft.process (xl);
        aloneRight.process (xr);

        for (const auto& [together, alone] : { std::pair { &left, &aloneLeft }, std::pair { &right, &aloneRight } })
        {
            ASSERT_EQ (together->readNormalized(), alone->readNormalized()) << "sample " << i;
            ASSERT_EQ (together->readClipped(), alone->readClipped()) << "sample " << i;
            ASSERT_EQ (together->readMaxDb(), alone->readMaxDb()) << "sample " << i;
        }
    }
}

// Runs store the level once and count quiet stretches at once: at the end of every run each
// reading must be what sample-by-sample feeding gives, for run lengths around the hold periods
// (100 samples at the low rate, 10 and 1 at lower ones).
TEST (MeterChannel, RunsReadAsSampleBySampleAtTheEndOfEveryRun)
{
    const auto signal = meterTestSignal();
    std::vector<double> l, r;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        l.push_back (i % 37 == 0 ? 1.25 : signal[i]); // lone clips, each hold running out alone
        r.push_back (signal[(i * 7 + 300) % signal.size()] * 1.8); // clips now and then
    }

    for (const double rate : { kLowRate, 5.0, 0.5 })
        for (const int runLength : { 1, 2, 3, 9, 10, 11, 64, 99, 100, 101, 128, 200 })
        {
            MeterChannel left, right, aloneLeft, aloneRight;
            for (auto* channel : { &left, &right, &aloneLeft, &aloneRight })
                channel->init (rate);

            for (size_t start = 0; start < l.size(); start += (size_t) runLength)
            {
                const int n = (int) std::min ((size_t) runLength, l.size() - start);
                MeterChannel::process (left, right, l.data() + start, r.data() + start, n);
                for (size_t i = start; i < start + (size_t) n; ++i)
                    MeterChannel::process (aloneLeft, aloneRight, l[i], r[i]);

                for (const auto& [inRuns, alone] : { std::pair { &left, &aloneLeft }, std::pair { &right, &aloneRight } })
                {
                    const auto where = ::testing::Message() << "rate " << rate << ", runs of " << runLength << ", at " << start;
                    ASSERT_EQ (inRuns->readNormalized(), alone->readNormalized()) << where;
                    ASSERT_EQ (inRuns->readClipped(), alone->readClipped()) << where;
                    ASSERT_EQ (inRuns->readMaxDb(), alone->readMaxDb()) << where;
                }
            }
        }
}
