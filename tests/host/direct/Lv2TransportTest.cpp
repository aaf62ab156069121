// The built LV2's synced gate in a host that sends its transport the way Ardour and jalv do: a
// time:Position only when the transport, the speed or the tempo changes, with the bar and the beat
// within it and no time:beat. In between, the plug-in carries the position on by itself. And in a
// host that sends it the way Carla does: a position in every block while rolling, with the bar, the
// beat within it and a time:beat that is only the whole beat within the bar.
#include <gtest/gtest.h>

#include "tests/host/direct/Lv2Host.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int maxBlockLength = 8192;
constexpr float inputLevel = 0.5f;
// A step edge reaches the output about 1.7 ms after its grid line (83 samples here): the gate's
// 1 ms envelopes and the all-pass dry paths after it. An output sample this soon after an edge, a
// locate or a start may still be on its way; a gate a block or more off its grid is not.
constexpr int settleSamples = (int) (0.002 * sampleRate);

/** The steps that are on, among the sixteen. No shift by a whole number of steps short of sixteen
    gives the same pattern, so a position off by whole quarter notes or bars shows in the output. */
constexpr std::array<bool, 16> stepsOn { true, true, true, false, true, true, false, false,
                                         true, false, false, true, false, true, false, false };

bool stepIsOn (int64_t step) { return stepsOn[(size_t) (((step % 16) + 16) % 16)]; }

/** A new time:Position from the host at the first block that starts at or after `atSeconds`: a
    locate when it names a quarter note, a tempo change when it names only a tempo, a stop or a
    start when it changes the speed. A stopped host's transport stands still. */
struct TransportChange
{
    double atSeconds;
    std::optional<double> quarterNote;
    float bpm;
    float speed = 1.0f;
};

struct Meter
{
    float beatsPerBar;
    int32_t beatUnit;
};

/** How the host sends its position: only when the transport changes, with no time:beat (Ardour,
    jalv), or in every block while rolling, with the whole beat within the bar as time:beat (Carla). */
enum class PositionsSent
{
    onChange,
    everyBlockWithBeatInBar
};

struct TransportCase
{
    const char* name;
    float bpm;
    double startQuarterNote;
    std::vector<int> blockLengths; // used in turn
    std::vector<TransportChange> changes;
    double seconds;
    Meter meter = { 4.0f, 4 };
    int stepsPerQuarter = 4; // "1/16"; 2 is "1/8"
    PositionsSent sent = PositionsSent::onChange;
};

void PrintTo (const TransportCase& c, std::ostream* out) { *out << c.name; }

/** The pattern above, steps of a sixteenth or an eighth, the shortest fades and every effect off:
    the output is the input while the step on the host's grid is on, and silence otherwise. */
void setGatePattern (Lv2Host& host, int stepsPerQuarter)
{
    host.setParameter ("rhythm_step_size", stepsPerQuarter == 2 ? 2.0f : 3.0f); // "1/8" or "1/16"
    host.setParameter ("rhythm_attack", 0.0f);
    host.setParameter ("rhythm_release", 0.0f);
    for (int step = 1; step <= 16; ++step)
        host.setParameter ("power_" + std::to_string (step), stepsOn[(size_t) step - 1] ? 1.0f : 0.0f);
    for (const char* section : { "distortion_power", "delay_power", "reverb_power", "filter_power" })
        host.setParameter (section, 0.0f);
}

HostPosition positionAt (int64_t frame, double quarterNote, float bpm, float speed, Meter meter, PositionsSent sent)
{
    const double quartersPerBeat = 4.0 / meter.beatUnit;
    const double quartersPerBar = meter.beatsPerBar * quartersPerBeat;
    const auto bar = (int64_t) std::floor (quarterNote / quartersPerBar);
    const auto barBeat = (quarterNote - quartersPerBar * (double) bar) / quartersPerBeat;
    HostPosition position { frame, speed, bar, (float) barBeat, bpm, meter.beatsPerBar, meter.beatUnit };
    if (sent == PositionsSent::everyBlockWithBeatInBar)
        position.beat = std::floor ((double) position.barBeat);
    return position;
}

/** What the gate did on one channel against the host's grid: samples where it was open on an off
    step or closed on an on step, away from the moments it may still be settling, and how long each
    edge followed its grid line. */
struct GridCheck
{
    long wrongSamples = 0;
    std::string firstWrong;
    int settling = 0;
    int64_t lastStep = 0;
    double lastPosition = 0, lastLevel = 0;
    std::optional<double> gridEdge; // in samples, the latest grid line where the pattern changes
    double earliestEdge = 1e9, latestEdge = -1e9;
    int edges = 0;

    void startSettling() { settling = settleSamples; }

    void add (int64_t sample, double step, float output)
    {
        const auto index = (int64_t) std::floor (step);
        const double level = std::abs (output), threshold = 0.5 * inputLevel;
        if (sample == 0)
        {
            lastStep = index;
            lastPosition = step;
            lastLevel = level;
        }
        if (index != lastStep)
        {
            // A grid line the position ran across within a sample lies between the two samples;
            // one it jumped to, at a locate or a stopped block's start, on the sample.
            const bool ranAcross = index == lastStep + 1 && step - lastPosition < 0.01;
            if (stepIsOn (index) != stepIsOn (lastStep))
                gridEdge = (double) sample - (ranAcross ? (step - (double) index) / (step - lastPosition) : 0.0);
            startSettling();
        }
        lastStep = index;
        lastPosition = step;

        if ((level > threshold) != (lastLevel > threshold) && gridEdge && (double) sample - *gridEdge <= settleSamples)
        {
            const double crossing = (double) sample - (level - threshold) / (level - lastLevel);
            const double offsetMs = (crossing - *gridEdge) / sampleRate * 1000.0;
            earliestEdge = std::min (earliestEdge, offsetMs);
            latestEdge = std::max (latestEdge, offsetMs);
            ++edges;
        }
        lastLevel = level;

        if (settling > 0)
        {
            --settling;
            return;
        }
        const bool open = level > threshold;
        if (open != stepIsOn (index) && wrongSamples++ == 0)
            firstWrong = "at " + std::to_string ((double) sample / sampleRate) + " s, step " + std::to_string (step)
                         + ", the gate is " + (open ? "open" : "closed");
    }

    std::string edgeOffsets() const
    {
        std::ostringstream line;
        line << std::fixed << std::setprecision (3) << edges << " edges " << earliestEdge << " to " << latestEdge
             << " ms after the grid";
        return line.str();
    }
};

class Lv2HostTransport : public ::testing::TestWithParam<TransportCase> {};
} // namespace

TEST_P (Lv2HostTransport, GateStepsFallOnTheHostsGrid)
{
    const auto& c = GetParam();
    Lv2Host host (BRIMBLECAST_LV2_BUNDLE, BRIMBLECAST_LV2_URI, sampleRate, maxBlockLength);
    ASSERT_TRUE (host.isLoaded());
    for (int ch = 0; ch < 2; ++ch)
        std::fill (host.input (ch), host.input (ch) + maxBlockLength, inputLevel);

    // The host's sample time runs on evenly through tempo changes and jumps with a locate, as on
    // a timeline at a constant tempo from its start; it stands still while the host is stopped.
    double quarterNote = c.startQuarterNote;
    float bpm = c.bpm;
    auto framesTo = [&] (double quarters) { return (int64_t) std::llround (quarters * 60.0 / bpm * sampleRate); };
    int64_t hostFrame = framesTo (quarterNote);

    // Stopped while the settings arrive and the switched-off sections fade out; then the transport
    // starts, sent once (Carla's way, again in every block while rolling), and changes only as the
    // case says.
    setGatePattern (host, c.stepsPerQuarter);
    host.sendPosition (positionAt (hostFrame, quarterNote, bpm, 0.0f, c.meter, c.sent));
    for (int n = 0; n < 50; ++n)
        host.run (1024);
    host.sendPosition (positionAt (hostFrame, quarterNote, bpm, 1.0f, c.meter, c.sent));

    // Where the gate should stand: the host's position while it rolls. After a stop the gate runs
    // on at the tempo, holding each block's start position for the whole block.
    bool rolling = true;
    double gateQuarter = quarterNote;
    GridCheck checks[2];
    for (auto& check : checks)
        check.startSettling();
    int64_t elapsed = 0; // samples since the transport started
    size_t nextChange = 0, nextBlock = 0;
    while ((double) elapsed < c.seconds * sampleRate)
    {
        if (nextChange < c.changes.size() && (double) elapsed >= c.changes[nextChange].atSeconds * sampleRate)
        {
            const auto& change = c.changes[nextChange++];
            bpm = change.bpm;
            rolling = change.speed != 0.0f;
            if (change.quarterNote)
            {
                quarterNote = *change.quarterNote;
                hostFrame = framesTo (quarterNote);
            }
            host.sendPosition (positionAt (hostFrame, quarterNote, bpm, change.speed, c.meter, c.sent));
            gateQuarter = quarterNote;
            for (auto& check : checks)
                check.startSettling();
        }
        if (rolling && c.sent == PositionsSent::everyBlockWithBeatInBar)
            host.sendPosition (positionAt (hostFrame, quarterNote, bpm, 1.0f, c.meter, c.sent));
        const int length = c.blockLengths[nextBlock++ % c.blockLengths.size()];
        host.run (length);

        const double quartersPerSample = bpm / 60.0 / sampleRate;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                checks[ch].add (elapsed + i, c.stepsPerQuarter * (gateQuarter + (rolling ? i * quartersPerSample : 0.0)),
                                host.output (ch)[i]);
        elapsed += length;
        gateQuarter += length * quartersPerSample;
        if (rolling)
        {
            quarterNote = gateQuarter;
            hostFrame += length;
        }
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (checks[ch].wrongSamples, 0) << "channel " << ch << ": first " << checks[ch].firstWrong;
        std::cout << c.name << ", channel " << ch << ": " << checks[ch].edgeOffsets() << std::endl;
    }
}

INSTANTIATE_TEST_SUITE_P (
    SentOnlyOnChange, Lv2HostTransport,
    ::testing::Values (
        TransportCase { "RollingAt120WithOddBlocks", 120.0f, 0.0, { 333, 1021, 77, 4096, 1, 2500 }, {}, 3.0 },
        TransportCase { "RollingAt90FromMidStep", 90.0f, 5.3, { 512, 8192, 129 }, {}, 3.0 },
        TransportCase { "RollingAt90InEngineBlocksOf8192", 90.0f, 0.0, { 8192 }, {}, 3.0 },
        TransportCase { "LocateMidPlayJumpsAtOnce", 120.0f, 0.0, { 1000, 37 }, { { 1.0, 33.37, 120.0f } }, 2.5 },
        TransportCase { "TempoChangesMidPlayKeepTheGrid", 120.0f, 2.0, { 700, 3001 },
                        { { 1.2, std::nullopt, 90.0f }, { 2.1, std::nullopt, 137.0f } }, 3.0 },
        // Other meters, some bars in and mid-bar. The loop is four quarter notes in every meter, so
        // a beat unit or a bar length read wrongly moves the position by quarters that are no whole loop.
        TransportCase { "SixEightFromMidBarAndALocate", 120.0f, 5 * 3.0 + 2.6 * 0.5, { 512, 1777 },
                        { { 1.4, 7 * 3.0 + 4.5 * 0.5, 120.0f } }, 3.0, { 6.0f, 8 } },
        TransportCase { "ThreeFourFromMidBar", 100.0f, 5 * 3.0 + 1.7, { 333, 4096 }, {}, 3.0, { 3.0f, 4 } },
        // A stop sends one position and then none: the gate runs on at the tempo, its steps moving
        // at blocks' starts, and a start goes on from where the transport stopped.
        TransportCase { "StoppedRunsOnBlockByBlock", 120.0f, 9.3, { 256, 1000, 8192, 37 },
                        { { 0.8, std::nullopt, 120.0f, 0.0f }, { 2.6, std::nullopt, 120.0f, 1.0f } }, 3.4 }),
    [] (const auto& info) { return std::string (info.param.name); });

// Carla's positions: one in every block while rolling, whose time:beat is only the whole beat within
// the bar. The loop is four or eight quarter notes long, so a position that starts again at every
// bar plays the loop's first steps in every bar.
INSTANTIATE_TEST_SUITE_P (
    SentEveryBlockWithTheBeatInTheBar, Lv2HostTransport,
    ::testing::Values (
        // Eighth-note steps: the loop spans two bars, and bars 2 and 4 start with step 9.
        TransportCase { "EighthStepsAcrossFiveFourFourBars", 120.0f, 0.0, { 512 }, {}, 10.0, { 4.0f, 4 }, 2,
                        PositionsSent::everyBlockWithBeatInBar },
        TransportCase { "ThreeFourFromMidBarAcrossTheBars", 100.0f, 5 * 3.0 + 1.7, { 512, 333 }, {}, 4.5, { 3.0f, 4 }, 4,
                        PositionsSent::everyBlockWithBeatInBar },
        // A locate mid-beat into the loop's second bar, in eighth-note steps.
        TransportCase { "LocateOffTheBar", 120.0f, 2.3, { 512 }, { { 1.0, 9 * 4.0 + 1.6, 120.0f } }, 3.0, { 4.0f, 4 }, 2,
                        PositionsSent::everyBlockWithBeatInBar }),
    [] (const auto& info) { return std::string (info.param.name); });
