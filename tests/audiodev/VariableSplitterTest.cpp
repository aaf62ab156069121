/*
 * Checks VariableSplitter<2>, which splits a stereo signal into three bands at two movable
 * crossovers. Responses are measured from impulse responses with FilterResponse::magnitude and
 * toDb. makeSplitter sets both crossovers after init and, when the case's order differs from
 * kOrder, sets that order on all six filters and calls update on each. The checks cover a flat sum
 * of the bands, -6 dB at each crossover, band isolation, reset, mono against stereo, moving
 * crossovers without jumps, and bit-for-bit agreement between the run form and one call per frame.
 */
#include "audiodev/VariableSplitter.h"
#include "FilterResponse.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr size_t kLength = 16384;
using Splitter = VariableSplitter<2>;
using Bands = std::array<std::vector<double>, 3>;

struct SplitCase
{
    double sampleRate, lower, upper;
    int order;
    // The 8 kHz case overrides this length, because its held crossover rings longer.
    size_t length = kLength; // long enough for the impulse response to die away
};

Splitter makeSplitter (const SplitCase& c)
{
    Splitter s;
    s.init (c.sampleRate);
    s.setCrossover (0, c.lower);
    s.setCrossover (1, c.upper);
    // The order is written straight into each filter, so update must follow to recompute it; when
    // the order equals kOrder the filters keep the state that init and setCrossover left.
    if (c.order != Splitter::kOrder)
    {
        for (auto* f : { &s.highPass[0], &s.highPass[1], &s.lowPass[0], &s.lowPass[1], &s.compHighPass, &s.compLowPass })
        {
            f->order = c.order;
            f->update();
        }
    }
    return s;
}

// The left bands of an impulse; the right input is silent and must stay so.
Bands impulseBands (Splitter s, size_t length = kLength)
{
    Bands bands;
    for (auto& b : bands)
        b.resize (length);
    for (size_t n = 0; n < length; ++n)
    {
        double left[3], right[3];
        s.process (n == 0 ? 1.0 : 0.0, 0.0, left, right);
        for (size_t k = 0; k < 3; ++k)
        {
            bands[k][n] = left[k];
            // Exact zero: nothing from the left channel may leak into the right.
            EXPECT_EQ (right[k], 0.0);
        }
    }
    return bands;
}

double bandDb (const Bands& bands, size_t band, double hz, double rate)
{
    return FilterResponse::toDb (FilterResponse::magnitude (bands[band], hz, rate));
}

class SplitterResponse : public testing::TestWithParam<SplitCase>
{
};
} // namespace

TEST_P (SplitterResponse, BandsSumToAFlatMagnitude)
{
    const SplitCase c = GetParam();
    const Bands bands = impulseBands (makeSplitter (c), c.length);
    std::vector<double> sum (c.length);
    for (size_t n = 0; n < c.length; ++n)
        sum[n] = bands[0][n] + bands[1][n] + bands[2][n];
    // Frequencies step by a factor of 1.25 from 10 Hz to just below half the rate, and the summed
    // magnitude must stay within 1e-9 of unity at each one.
    for (double hz = 10.0; hz < c.sampleRate / 2; hz *= 1.25)
        EXPECT_NEAR (FilterResponse::magnitude (sum, hz, c.sampleRate), 1.0, 1e-9) << hz << " Hz";
}

// Two 44.1 kHz cases with first-order crossovers, an 8 kHz case with the upper crossover held
// below its 4 kHz half rate and a 131072-sample length, and a 48 kHz case with order 0.
INSTANTIATE_TEST_SUITE_P (Crossovers, SplitterResponse,
                          testing::Values (SplitCase { 44100.0, 320.0, 5000.0, 1 }, SplitCase { 44100.0, 200.0, 2000.0, 1 },
                                           // the upper crossover is held at 3999 Hz, whose poles near Nyquist ring long
                                           SplitCase { 8000.0, 320.0, 5000.0, 1, 1 << 17 },
                                           SplitCase { 48000.0, 320.0, 5000.0, 0 }));

TEST (VariableSplitter, EachBandIsMinus6dBAtItsCrossover)
{
    const Bands bands = impulseBands (makeSplitter ({ 44100.0, 320.0, 5000.0, 1 }));
    // -6.0206 dB is an amplitude of one half. The low band is held to 1e-6 and the rest to 0.01.
    EXPECT_NEAR (bandDb (bands, 0, 320.0, 44100.0), -6.0206, 1e-6);
    EXPECT_NEAR (bandDb (bands, 1, 320.0, 44100.0), -6.0206, 0.01);
    EXPECT_NEAR (bandDb (bands, 1, 5000.0, 44100.0), -6.0206, 0.01);
    EXPECT_NEAR (bandDb (bands, 2, 5000.0, 44100.0), -6.0206, 0.01);
}

TEST (VariableSplitter, FarFromTheCrossoversOneBandCarriesTheSignal)
{
    const Bands bands = impulseBands (makeSplitter ({ 44100.0, 320.0, 5000.0, 1 }));
    // At 30 Hz and 18 kHz the outer bands pass at 0 dB, the middle band is below -40 dB, and the
    // opposite outer band is below -80 dB.
    EXPECT_NEAR (bandDb (bands, 0, 30.0, 44100.0), 0.0, 0.01);
    EXPECT_LT (bandDb (bands, 1, 30.0, 44100.0), -40.0);
    EXPECT_LT (bandDb (bands, 2, 30.0, 44100.0), -80.0);
    EXPECT_NEAR (bandDb (bands, 2, 18000.0, 44100.0), 0.0, 0.01);
    EXPECT_LT (bandDb (bands, 0, 18000.0, 44100.0), -80.0);
    EXPECT_LT (bandDb (bands, 1, 18000.0, 44100.0), -40.0);
}

TEST (VariableSplitter, ResetMatchesAFreshSplitter)
{
    const SplitCase c { 44100.0, 320.0, 5000.0, 1 };
    Splitter used = makeSplitter (c), fresh = makeSplitter (c);
    // The fixed seed makes the noise, and so the test, repeatable.
    std::mt19937 random (3);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    double l[3], r[3], fl[3], fr[3];
    for (int n = 0; n < 500; ++n)
        used.process (noise (random), noise (random), l, r);
    // After 500 frames of history, reset must clear every memory, so both splitters give identical
    // output for the same following input.
    used.reset();
    for (int n = 0; n < 200; ++n)
    {
        const double a = noise (random), b = noise (random);
        used.process (a, b, l, r);
        fresh.process (a, b, fl, fr);
        for (int k = 0; k < 3; ++k)
        {
            ASSERT_EQ (l[k], fl[k]);
            ASSERT_EQ (r[k], fr[k]);
        }
    }
}

TEST (VariableSplitter, MonoPathGivesTheLeftBandsOfTheStereoPath)
{
    const SplitCase c { 44100.0, 320.0, 5000.0, 1 };
    Splitter stereo = makeSplitter (c), mono = makeSplitter (c);
    for (int n = 0; n < 500; ++n)
    {
        const double x = std::sin (0.05 * n) + (n == 10 ? 1.0 : 0.0);
        double l[3], r[3], m[3];
        stereo.process (x, x, l, r);
        // The mono path must produce exactly the stereo path's left bands, for a sine with a
        // one-sample click at frame 10.
        mono.processMono (x, m);
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ (m[k], l[k]);
    }
}

TEST (VariableSplitter, MovingACrossoverWhileRunningDoesNotJump)
{
    Splitter s = makeSplitter ({ 44100.0, 320.0, 5000.0, 1 });
    // The phase step per sample of a 400 Hz sine at 44.1 kHz bounds how far the sine can move
    // between samples.
    const double step = 6.28318530718 * 400.0 / 44100.0;
    double previous = 0.0, largestJump = 0.0;
    for (int n = 0; n < 4000; ++n)
    {
        if (n == 2000)
        {
            s.setCrossover (0, 500.0);
            s.setCrossover (1, 3000.0);
        }
        double l[3], r[3];
        s.process (std::sin (step * n), 0.0, l, r);
        const double sum = l[0] + l[1] + l[2];
        // The first 1000 frames are skipped so the start-up transient does not count; both
        // crossovers move at frame 2000.
        if (n > 1000)
            largestJump = std::max (largestJump, std::fabs (sum - previous));
        previous = sum;
    }
    EXPECT_LT (largestJump, step * 1.2); // a unit sine never moves faster than its phase step
}

// A run gives, bit for bit, the bands and memories of one call per frame: at odd run lengths, with
// a crossover moved between runs, through non-finite and overflowing input (which the run must
// hand to the frame-by-frame path), and for second-order crossovers.
TEST (VariableSplitter, RunMatchesOneCallPerFrame)
{
    using AudioDev::TwoLanes;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Nine uneven lengths are cycled over the 60 runs; the longest, 128, sets the size of the
    // bands buffer.
    const int lengths[] = { 1, 7, 64, 4, 65, 5, 128, 2, 33 };

    // The cases cover a normal rate, the 8 kHz rate with the held upper crossover, and order 0.
    for (const SplitCase& c : { SplitCase { 48000.0, 320.0, 5000.0, 1 }, SplitCase { 8000.0, 320.0, 5000.0, 1 },
                                SplitCase { 48000.0, 320.0, 5000.0, 0 } })
    {
        Splitter runs = makeSplitter (c), frames = makeSplitter (c);
        std::mt19937 random (11);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);

        for (int r = 0; r < 60; ++r)
        {
            const int n = lengths[r % (int) std::size (lengths)];
            // From run 20 on, both splitters run with the first crossover at 900 Hz.
            if (r == 20)
                for (auto* s : { &runs, &frames })
                    s->setCrossover (0, 900.0);

            std::vector<TwoLanes> in;
            for (int i = 0; i < n; ++i)
                in.push_back (TwoLanes::of (noise (random), 0.5 * noise (random)));
            // A NaN in the middle of run 30, an infinity at the end of run 40 and ±1e308 at the
            // start of run 45.
            if (r == 30)
                in[(size_t) n / 2] = TwoLanes::of (nan, 0.25);
            if (r == 40)
                in[(size_t) n - 1] = TwoLanes::of (0.5, inf);
            if (r == 45)
                in[0] = TwoLanes::of (1.0e308, -1.0e308);

            TwoLanes bands[128][3];
            runs.processRun (in.data(), bands, n);
            for (int i = 0; i < n; ++i)
            {
                TwoLanes expected[3];
                frames.process (in[(size_t) i], expected);
                for (int k = 0; k < 3; ++k)
                {
                    ASSERT_EQ (bands[i][k].left(), expected[k].left()) << "run " << r << " frame " << i;
                    ASSERT_EQ (bands[i][k].right(), expected[k].right()) << "run " << r << " frame " << i;
                }
            }
            // memcmp compares raw bytes, so memories holding the same NaN still match, which == on
            // doubles would not allow.
            const auto sameMemories = [] (const Splitter::Crossover& a, const Splitter::Crossover& b) {
                return std::memcmp (&a.sections, &b.sections, sizeof (a.sections)) == 0;
            };
            for (int k = 0; k < 2; ++k)
            {
                ASSERT_TRUE (sameMemories (runs.lowPass[(size_t) k], frames.lowPass[(size_t) k])) << "run " << r;
                ASSERT_TRUE (sameMemories (runs.highPass[(size_t) k], frames.highPass[(size_t) k])) << "run " << r;
            }
            ASSERT_TRUE (sameMemories (runs.compHighPass, frames.compHighPass)) << "run " << r;
            ASSERT_TRUE (sameMemories (runs.compLowPass, frames.compLowPass)) << "run " << r;
        }
    }
}
