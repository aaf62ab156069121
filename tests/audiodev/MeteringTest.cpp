/*
 * Tests LevelFollower, ClipDetector and MaxValueDetector by feeding samples through process and
 * reading the results in decibels or as a clip flag. The level follower is checked for its -48 dB
 * floor, its instant rise, its 2.5 s fall and an infinite input, and the decibel helper is checked
 * against the library logarithm. Both detectors are checked for a hold counted in samples from the
 * last clip or maximum, which is kHoldAt44k samples at 44.1 kHz. The last test reads all three
 * meters from a second thread while the main thread writes them.
 */
#include "audiodev/Metering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using AudioDev::Metering::ClipDetector;
using AudioDev::Metering::LevelFollower;
using AudioDev::Metering::MaxValueDetector;

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kHalfDb = -6.020599913279624; // 20 log10(0.5)

// Two seconds at 44.1 kHz: the hold period of every detector.
constexpr int kHoldAt44k = 88200;

// Feeds the same sample a given number of times, advancing a detector's hold count by that many
// samples.
template <typename Detector>
void feed (Detector& d, double x, int samples)
{
    for (int n = 0; n < samples; ++n)
        d.process (x);
}
} // namespace

// The floor is -48 dB here; 10^(-48/20) * 0.999 is about 0.00398, just under it. Resetting
// follower.value before each sample makes every input start from the floor, and each case, NaN
// included, must read the floor exactly.
TEST (LevelFollower, BelowTheFloorReadsExactlyTheFloor)
{
    LevelFollower meter;
    meter.init (44100.0);
    for (double x : { 0.0, 1e-300, -1e-5, std::pow (10.0, -48.0 / 20.0) * 0.999, kNaN })
    {
        meter.follower.value = -48.0;
        EXPECT_EQ (meter.process (x), -48.0) << x;
        EXPECT_EQ (meter.readDb(), -48.0);
    }
}

// At 48 kHz, 120000 samples are 2.5 s. (readDb + 48) / 48 is the share of the 48 dB fall from 0 dB
// still left, so 0.01 puts the reading near -47.52 dB; the first check also shows that -0.5 reads
// like 0.5.
TEST (LevelFollower, RisesAtOnceAndFallsToTheFloorOver2500Ms)
{
    LevelFollower meter;
    meter.init (48000.0);
    EXPECT_NEAR (meter.process (-0.5), kHalfDb, 1e-12);
    meter.process (1.0);
    feed (meter, 0.0, 120000);
    EXPECT_NEAR ((meter.readDb() + 48.0) / 48.0, 0.01, 1e-5) << "1 % of the fall left";
}

// After the infinite sample, 0.25 must read within 0.01 dB of the level set by 0.5, so the
// infinity neither reaches the reading nor stays in it.
TEST (LevelFollower, AnInfiniteSampleDoesNotStickTheLevel)
{
    LevelFollower meter;
    meter.init (48000.0);
    meter.process (0.5);
    meter.process (kInf);
    meter.process (0.25);
    EXPECT_TRUE (std::isfinite (meter.readDb()));
    EXPECT_NEAR (meter.readDb(), kHalfDb, 0.01);
}

// The readings take our own logarithm: it must stay far below anything a meter could show, from
// the lowest floor to the largest finite magnitude, and infinity must still read +inf.
TEST (MeterDecibels, ReadTheLibraryLogarithmWithinANanoDecibel)
{
    // The amplitude grows by about 0.01373 % per step from the -96 dB floor up to 1e300, comparing
    // flooredDecibels with 20 log10 at each step; the largest finite double and infinity must
    // match exactly.
    const double floorAmplitude = AudioDev::Metering::amplitudeForDecibels (-96.0);
    double worst = 0.0;
    for (double x = floorAmplitude; x < 1.0e300; x *= 1.0001373)
        worst = std::max (worst, std::abs (AudioDev::Metering::flooredDecibels (x, -96.0, floorAmplitude) - 20.0 * std::log10 (x)));
    EXPECT_LE (worst, 1.0e-9);
    EXPECT_EQ (AudioDev::Metering::flooredDecibels (std::numeric_limits<double>::max(), -96.0, floorAmplitude),
               20.0 * std::log10 (std::numeric_limits<double>::max()));
    EXPECT_EQ (AudioDev::Metering::flooredDecibels (kInf, -96.0, floorAmplitude), kInf);
}

// Exactly +1.0 or -1.0 does not clip, while a magnitude above 1 or NaN does; each case uses a
// fresh detector without init.
TEST (ClipDetector, OnlyMagnitudesAboveFullScaleOrNaNClip)
{
    const struct { double sample; bool clips; } cases[] = {
        { 1.0, false }, { -1.0, false }, { 0.0, false }, { 1.01, true }, { -1.01, true }, { kInf, true }, { kNaN, true },
    };
    for (const auto& c : cases)
    {
        ClipDetector<2> d;
        d.process (c.sample);
        EXPECT_EQ (d.readClipped(), c.clips) << c.sample;
    }
}

// At 44.1 kHz the hold is 88200 samples including the clipping one: after 1 + 88198 samples the
// flag is still set, and sample 88200 clears it.
TEST (ClipDetector, HoldsTwoSecondsCountedFromTheLastClippingSample)
{
    ClipDetector<2> d;
    d.init (44100.0);
    d.process (1.01);              // counted as sample 1 of the hold
    feed (d, 0.0, kHoldAt44k - 2); // samples 2 .. 88199
    EXPECT_TRUE (d.readClipped());
    d.process (0.0); // sample 88200 ends the hold
    EXPECT_FALSE (d.readClipped());
}

// The second clip at sample 50002 restarts the count, so the flag then lasts 96000 samples at 48
// kHz from that clip, not from the first.
TEST (ClipDetector, ANewClipRestartsTheHold)
{
    ClipDetector<2> d;
    d.init (48000.0);
    d.process (2.0);
    feed (d, 0.0, 50000);
    d.process (-2.0);
    feed (d, 0.0, 96000 - 2);
    EXPECT_TRUE (d.readClipped());
    d.process (0.0);
    EXPECT_FALSE (d.readClipped());
}

TEST (ClipDetector, InitKeepsTheFlagAndTheCount)
{
    ClipDetector<2> d;
    d.process (1.5);
    feed (d, 0.0, 10);
    d.init (96000.0);
    EXPECT_TRUE (d.readClipped());
    // 11 counts the clip and the ten zeros after it, untouched by init.
    EXPECT_EQ (d.count, 11);
}

TEST (MaxValueDetector, AMaximumOfHalfReadsMinusSixDb)
{
    MaxValueDetector<2, -96> d;
    d.init (44100.0);
    feed (d, 0.5, 100);
    EXPECT_NEAR (d.readMaxDb(), -6.0206, 1e-4);
    EXPECT_DOUBLE_EQ (d.readMaxDb(), kHalfDb);
}

// Each value reads the -96 floor: 1e-6 is -120 dB, and NaN and both infinities read the floor too,
// unlike flooredDecibels, which gives +inf for infinity.
TEST (MaxValueDetector, SilenceAndBadSamplesReadTheFloor)
{
    MaxValueDetector<2, -96> d;
    for (double x : { 0.0, 1e-6, kNaN, kInf, -kInf })
    {
        d.process (x);
        EXPECT_EQ (d.readMaxDb(), -96.0) << x;
    }
}

// When the hold of 0.9 ends at sample 88200, that sample reads the floor rather than its own 0.5,
// and only the following sample reads 0.5 again.
TEST (MaxValueDetector, HoldsABurstThenFallsBackAndTakesTheNextReading)
{
    MaxValueDetector<2, -96> d;
    d.init (44100.0);
    d.process (0.9); // the last new maximum: sample 1 of the hold
    feed (d, 0.5, kHoldAt44k - 2);
    EXPECT_DOUBLE_EQ (d.readMaxDb(), 20.0 * std::log10 (0.9));
    d.process (0.5);
    EXPECT_EQ (d.readMaxDb(), -96.0);
    d.process (0.5);
    EXPECT_DOUBLE_EQ (d.readMaxDb(), kHalfDb);
}

// With silence no new maximum arrives, yet count still returns to 0 at sample 88200.
TEST (MaxValueDetector, RestartsEveryPeriodEvenWithoutANewMaximum)
{
    MaxValueDetector<2, -96> d;
    d.init (44100.0);
    feed (d, 0.0, kHoldAt44k - 1);
    EXPECT_EQ (d.count, kHoldAt44k - 1);
    d.process (0.0);
    EXPECT_EQ (d.count, 0);
}

// The editor polls the readings on its own thread while the audio thread writes
// them; every reading must come out whole (run with the thread sanitizer to
// check for races).
TEST (MeterReadings, CanBePolledFromAnotherThreadWhileTheyChange)
{
    // The meters run at their default rate since init is not called. allReadingsValid is written
    // only by the editor thread and read after join. The 6.1 dB limit leaves room above 20
    // log10(2), about 6.02 dB, the level of the 2.0 sample written every 64 samples.
    LevelFollower level;
    ClipDetector<2> clip;
    MaxValueDetector<2, -96> maximum;
    std::atomic<bool> done { false };
    bool allReadingsValid = true;

    std::thread editor ([&] {
        while (! done.load())
        {
            const double db = level.readDb();
            const double maxDb = maximum.readMaxDb();
            (void) clip.readClipped();
            allReadingsValid = allReadingsValid && db >= -48.0 && db <= 6.1 && maxDb >= -96.0 && maxDb <= 6.1;
        }
    });
    for (int n = 0; n < 200000; ++n)
    {
        const double x = (n % 64 == 0) ? 2.0 : 0.01 * (n % 7);
        level.process (x);
        clip.process (x);
        maximum.process (x);
    }
    done = true;
    editor.join();
    EXPECT_TRUE (allReadingsValid);
}
