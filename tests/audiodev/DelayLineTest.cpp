/*
 * Tests the delay lines: the tempo-synced DelaySyncedUnit with its 5000 ms ceiling, the short
 * Delay<14>, and DelayBuffer both one sample at a time and in its run form, sweep. Most synced
 * tests drive the line through runLoop, which reads the delayed value before writing the new
 * input, so an impulse echoes exactly the delay length in samples later. A fractional delay shows
 * as one impulse split between two neighbouring samples. The edge tests feed bad tempos, rates,
 * lengths and samples, then use expectReadInside to check that the read index and fraction stay
 * within the buffer.
 */
#include "audiodev/Delay.h"
#include "audiodev/DelaySynced.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace AudioDev::Delay;

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Unit impulse, so any nonzero output after sample 0 is an echo.
double impulse (int n) { return n == 0 ? 1.0 : 0.0; }
double constantOne (int) { return 1.0; }

// Output of a synced line fed back into itself at its own feedback gain.
std::vector<double> runLoop (DelaySyncedUnit<5000>& line, int samples, double (*input) (int) = impulse)
{
    std::vector<double> out ((std::size_t) samples);
    for (int n = 0; n < samples; ++n)
    {
        double y = 0.0;
        // getValue comes before setValue, so the sample written at n is read back only after the
        // delay; swapping them would move every echo one sample early. y starts at 0 because at
        // zero delay getValue leaves the caller's value as it is.
        line.getValue (y);
        // The input goes back in together with the value just read; at feedback 0.5 the
        // FeedbackScalesEveryRepeat test expects repeats of 1, 0.5 and 0.25.
        line.setValue (input (n), y);
        out[(std::size_t) n] = y;
    }
    return out;
}

// An empty vector also counts as all finite.
bool allFinite (const std::vector<double>& x)
{
    return std::all_of (x.begin(), x.end(), [] (double v) { return std::isfinite (v); });
}

// The read-position rule every edge test checks: an integer index in [0, length) and a fraction in
// [0, 1).
void expectReadInside (const DelayBuffer& b)
{
    EXPECT_GE (b.readIndex(), 0);
    EXPECT_LT (b.readIndex(), b.length());
    EXPECT_GE (b.fraction(), 0.0);
    EXPECT_LT (b.fraction(), 1.0);
}
} // namespace

// One SyncedLineEcho case: the tempo, note, feel and rate, and the expected echo as a whole sample
// count plus the share that spills one sample later.
struct SyncedEcho
{
    double bpm;
    int note, feel;
    double rate;
    int whole;       // samples to the echo
    double fraction; // share of the echo one sample later
};

class SyncedLineEcho : public ::testing::TestWithParam<SyncedEcho>
{
};

TEST_P (SyncedLineEcho, ComesAtTheNoteLengthSplitBetweenTwoSamples)
{
    const auto c = GetParam();
    DelaySyncedUnit<5000> line;
    line.init (c.rate);
    line.setBpm (c.bpm);
    line.setNoteValue (c.note);
    line.setFeel (c.feel);

    // Runs three samples past the echo, so the spill at whole + 1 and a silent sample after it are
    // checked too.
    const auto out = runLoop (line, c.whole + 3);
    for (int n = 0; n < (int) out.size(); ++n)
    {
        // A fractional delay splits the impulse linearly: whole gets 1 − fraction, whole + 1 gets
        // fraction, and every other sample must be 0.
        const double expected = n == c.whole ? 1.0 - c.fraction : n == c.whole + 1 ? c.fraction : 0.0;
        ASSERT_NEAR (out[(std::size_t) n], expected, 1e-9) << "sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (
    NotesAndFeels, SyncedLineEcho,
    ::testing::Values (SyncedEcho { 120, quarterNote, straight, 44100, 22050, 0.0 },
                       SyncedEcho { 120, eighthNote, triplet, 44100, 7350, 0.0 },
                       SyncedEcho { 120, sixteenthNote, dotted, 44100, 8268, 0.75 },
                       SyncedEcho { 120, eighthNote, straight, 44100, 11025, 0.0 },
                       SyncedEcho { 120, quarterNote, dotted, 44100, 33075, 0.0 },
                       SyncedEcho { 40, quarterNote, dotted, 44100, 99225, 0.0 },   // 2250 ms
                       SyncedEcho { 20, quarterNote, dotted, 44100, 198450, 0.0 },  // 4500 ms
                       SyncedEcho { 10, quarterNote, straight, 44100, 220500, 0.0 }, // 6000 ms cut to 5000
                       SyncedEcho { 10, quarterNote, dotted, 48000, 240000, 0.0 },   // exactly 5000 ms
                       SyncedEcho { 120, quarterNote, straight, 48000, 24000, 0.0 }));

TEST (DelaySyncedUnit, NoteLengthsFollowTempoNoteAndFeel)
{
    // A triplet takes 2/3 and a dotted note 3/2 of the straight length, so a half-note triplet at
    // 120 bpm is 1000 × 2/3 ms. A whole note at 10 bpm, 24000 ms, is held at the 5000 ms ceiling.
    const struct { double bpm; int note, feel; double ms; } cases[] = {
        { 120, quarterNote, straight, 500.0 }, { 120, wholeNote, straight, 2000.0 }, { 120, halfNote, triplet, 666.6666666666666 },
        { 120, eighthNote, triplet, 166.66666666666666 }, { 120, sixteenthNote, dotted, 187.5 }, { 10, quarterNote, dotted, 5000.0 },
        { 10, wholeNote, straight, 5000.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (noteLengthMs (c.bpm, c.note, c.feel, 5000.0), c.ms, 1e-9) << c.bpm << " " << c.note << " " << c.feel;
}

TEST (DelaySyncedUnit, OutOfRangeNotesAndFeelsGiveNoDelay)
{
    // Notes −1 and 5 and feels 3 and −1 are each expected to give a zero-length line.
    for (auto noteAndFeel : { std::pair { -1, 0 }, { 5, 0 }, { 2, 3 }, { 2, -1 } })
    {
        DelaySyncedUnit<5000> line;
        line.init (44100.0);
        line.setNoteValue (noteAndFeel.first);
        line.setFeel (noteAndFeel.second);
        EXPECT_EQ (line.getLengthMs(), 0.0);
        double y = 0.3; // at zero delay the line gives back what the caller holds
        line.getValue (y);
        EXPECT_EQ (y, 0.3);
    }
}

TEST (DelaySyncedUnit, AnyTempoKeepsTheReadPositionInsideTheBuffer)
{
    // Tempo 0 and a vanishingly small tempo both give the longest note, held at 5000 ms, while
    // negative, NaN, infinite and huge tempos give 0 ms. In each case 1000 samples of constant
    // input must stay finite.
    const struct { double bpm; double ms; } cases[] = {
        { 0.0, 5000.0 }, { -120.0, 0.0 }, { kNaN, 0.0 }, { kInf, 0.0 }, { -kInf, 0.0 }, { 1e-300, 5000.0 }, { 1e300, 0.0 },
    };
    for (const auto& c : cases)
    {
        DelaySyncedUnit<5000> line;
        line.init (48000.0);
        line.setBpm (c.bpm);
        EXPECT_NEAR (line.getLengthMs(), c.ms, 1e-9) << c.bpm;
        EXPECT_TRUE (allFinite (runLoop (line, 1000, constantOne)));
        expectReadInside (line.buffer());
    }
}

TEST (DelaySyncedUnit, UnusableRatesKeepTheLastGoodOne)
{
    // Each rate here is zero, negative, not finite or too large, and init is expected to keep
    // 44100 Hz: 5000 ms × 44.1 = 220500 samples, plus one for interpolation, is 220501.
    for (double rate : { 0.0, -44100.0, kNaN, kInf, 1e12 })
    {
        DelaySyncedUnit<5000> line;
        line.init (rate);
        EXPECT_EQ (line.buffer().sampleRate(), 44100.0) << rate;
        EXPECT_EQ (line.buffer().length(), 220501);
        expectReadInside (line.buffer());
    }
}

TEST (DelaySyncedUnit, ReadsSafelyBeforeInit)
{
    DelaySyncedUnit<5000> line;
    // Never given init, the line must still read and write finite values and keep its read
    // position inside.
    EXPECT_TRUE (allFinite (runLoop (line, 10, constantOne)));
    expectReadInside (line.buffer());
}

TEST (DelaySyncedUnit, FeedbackScalesEveryRepeat)
{
    DelaySyncedUnit<5000> line;
    line.init (1000.0);
    line.setBpm (600.0); // a quarter is 100 ms: 100 samples
    line.feedback = 0.5;
    const auto out = runLoop (line, 350);
    EXPECT_DOUBLE_EQ (out[100], 1.0);
    EXPECT_DOUBLE_EQ (out[200], 0.5);
    EXPECT_DOUBLE_EQ (out[300], 0.25);
}

TEST (DelaySyncedUnit, ABadSampleBecomesSilenceInsteadOfCirculating)
{
    DelaySyncedUnit<5000> line;
    line.init (1000.0);
    line.setBpm (600.0);
    line.feedback = 0.99;
    // NaN at sample 0 and infinity at sample 1 with feedback 0.99; every output, their echoes at
    // 100 and 101 included, must be exactly 0.
    const auto out = runLoop (line, 1000, [] (int n) { return n == 0 ? kNaN : n == 1 ? kInf : 0.0; });
    EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (double y) { return y == 0.0; }));
}

TEST (DelaySyncedUnit, SettersMoveOnlyTheReadPositionInitReallocates)
{
    DelaySyncedUnit<5000> line;
    line.init (44100.0);
    // Remembers the storage so the test can show that the setters below leave it in place.
    const double* memory = line.buffer().data();
    line.setBpm (90.0);
    line.setNoteValue (eighthNote);
    line.setFeel (dotted);
    line.feedback = 0.4;
    EXPECT_EQ (line.buffer().data(), memory);

    // A new rate resizes to 5000 ms × 96 = 480000 samples plus one and restarts writing at 0,
    // while tempo, note, feel and feedback carry over. A dotted eighth at 90 bpm is 333.33 × 1.5 =
    // 500 ms.
    line.init (96000.0);
    EXPECT_EQ (line.buffer().length(), 480001);
    EXPECT_EQ (line.buffer().writeIndex(), 0);
    EXPECT_EQ (line.getBpm(), 90.0);
    EXPECT_EQ (line.getNoteValue(), eighthNote);
    EXPECT_EQ (line.getFeel(), dotted);
    EXPECT_EQ (line.feedback, 0.4);
    EXPECT_NEAR (line.getLengthMs(), 500.0, 1e-9);
}

TEST (ShortDelay, HoldsItsWholeCapacity)
{
    const struct { double ms; double atLongest, oneLater; } cases[] = {
        { 14.0, 0.6, 0.4 }, // 617.4 samples: the longest echo still comes out
        { 15.0, 1.0, 0.0 }, // past the buffer: held at the full 617 samples
    };
    for (const auto& c : cases)
    {
        Delay<14> d;
        d.init (44100.0);
        EXPECT_EQ (d.buffer().length(), 618) << "617 samples of delay plus the one interpolated";
        d.setDelayMs (c.ms);
        std::vector<double> out;
        for (int n = 0; n < 620; ++n)
        {
            double x = n == 0 ? 1.0 : 0.0;
            d.process (x);
            out.push_back (x);
        }
        // With 14 ms the impulse comes out as 0.6 at 617 and 0.4 at 618; 15 ms is held to the
        // whole 617 samples, with nothing spilling to 618.
        EXPECT_EQ (out[616], 0.0) << c.ms;
        EXPECT_NEAR (out[617], c.atLongest, 1e-9) << c.ms;
        EXPECT_NEAR (out[618], c.oneLater, 1e-9) << c.ms;
    }
}

TEST (ShortDelay, AtZeroDelayPassesTheSampleThrough)
{
    Delay<14> d;
    d.init (44100.0);
    // With zero delay, process hands back its input unchanged in place.
    d.setDelayMs (0.0);
    for (double x : { 0.5, -0.25, 1.0 })
    {
        double y = x;
        d.process (y);
        EXPECT_EQ (y, x);
    }
}

TEST (ShortDelay, AnyLengthKeepsTheReadPositionInside)
{
    Delay<14> d;
    d.init (48000.0);
    // The same line is reused, so each length starts from the state the last one left. After each,
    // the read position must stay inside and one processed sample must be finite.
    for (double ms : { -3.0, kNaN, kInf, -kInf, 14.0, 15.0, 1e12 })
    {
        d.setDelayMs (ms);
        expectReadInside (d.buffer());
        double x = 1.0;
        d.process (x);
        EXPECT_TRUE (std::isfinite (x)) << ms;
    }
}

TEST (DelayBufferSweep, RunsMatchOneSampleAtATimeWhateverTheirLengthOrDelays)
{
    // The run form checks its delays two at a time; a delay it cannot take ahead (too short for
    // its place in the run, outside the buffer, not finite) may sit in either lane or the odd tail.
    // The 961-sample buffer is written up to where the run's reads are all in place, where they
    // cross its start (reading index 0 on the way) and where the run's writes wrap round its end.
    const double rate = 48000.0;
    const double tooShortMs = 0.0, tooLongMs = 100.0;
    // bad[0] also stands for the one all-usable pass, where badAt is −1 and no delay is bad.
    const double bad[] = { tooShortMs, tooLongMs, kNaN, kInf };
    // Feedback step shared by both forms: x holds the input and leaves holding the delayed value y
    // as output, while x + 0.5 y is returned for writing, so each sample both reads and changes
    // the stored history.
    auto step = [] (double& x, double y) {
        const double v = x + 0.5 * y;
        x = y;
        return v;
    };
    // The buffer is 20 ms at 48 kHz, 960 samples plus one, and the usable delays near 10 ms reach
    // about 480 samples back. With 700 written, every read stays inside written data. With 450,
    // reads cross index 0. With 1901, writing starts at index 940, so runs longer than 21 samples
    // wrap round the end.
    for (int written : { 700, 450, 961 + 940 })
    {
        // Run lengths cover one and two samples, and odd and even counts up to 128, so
        // two-at-a-time pairs and a lone tail sample both occur.
        for (int n : { 1, 2, 7, 64, 65, 127, 128 })
        {
            // The bad delay sits nowhere, first, second, second to last or last. For n of 1 and 2
            // these places repeat, which only reruns a case.
            for (int badAt : { -1, 0, 1, n - 2, n - 1 })
            {
                for (double badMs : bad)
                {
                    if (badAt < 0 && badMs != bad[0])
                        continue; // one all-usable run is enough
                    DelayBuffer single, inRun;
                    single.allocate (20.0, rate);
                    for (int i = 0; i < written; ++i)
                        single.write (std::sin (0.37 * i));
                    // inRun takes single's written history and position by assignment, so both
                    // forms start alike.
                    inRun = single;

                    std::vector<double> delaysMs ((std::size_t) n), x ((std::size_t) n);
                    for (int i = 0; i < n; ++i)
                    {
                        // Usable delays grow by 0.013 ms, 0.624 samples at 48 kHz, per sample, so
                        // each read has a different fraction.
                        delaysMs[(std::size_t) i] = i == badAt ? badMs : 10.0 + 0.013 * i;
                        x[(std::size_t) i] = std::cos (0.11 * i);
                    }
                    auto want = x;
                    // Reference: setDelayMs, read and write for each sample, in the order the run
                    // form must reproduce.
                    for (int i = 0; i < n; ++i)
                    {
                        auto& sample = want[(std::size_t) i];
                        single.setDelayMs (delaysMs[(std::size_t) i]);
                        const double y = single.read (sample);
                        single.write (step (sample, y));
                    }
                    inRun.sweep (x.data(), delaysMs.data(), n, step);

                    const auto where = ::testing::Message()
                                       << written << " written, n " << n << ", bad delay " << badMs << " at " << badAt;
                    // ASSERT_EQ demands identical doubles, not near ones; after that the indices,
                    // the fraction and every stored sample must agree too.
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ (x[(std::size_t) i], want[(std::size_t) i]) << where << ", sample " << i;
                    EXPECT_EQ (inRun.writeIndex(), single.writeIndex()) << where;
                    EXPECT_EQ (inRun.readIndex(), single.readIndex()) << where;
                    EXPECT_EQ (inRun.fraction(), single.fraction()) << where;
                    for (int i = 0; i < inRun.length(); ++i)
                        ASSERT_EQ (inRun.data()[i], single.data()[i]) << where << ", stored sample " << i;
                }
            }
        }
    }
}
