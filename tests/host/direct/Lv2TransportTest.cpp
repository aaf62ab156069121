// The built LV2's synced gate in a host that sends its transport the way Ardour and jalv do: a
// time:Position only when the transport, the speed or the tempo changes, with the bar and the beat
// within it and no time:beat. In between, the plug-in carries the position on by itself.
#include <gtest/gtest.h>

#include "tests/host/direct/Lv2Host.h"

#include <cmath>
#include <optional>
#include <ostream>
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

/** A new time:Position from the host at the first block that starts at or after `atSeconds`: a
    locate when it names a quarter note, a tempo change when it names only a tempo. */
struct TransportChange
{
    double atSeconds;
    std::optional<double> quarterNote;
    float bpm;
};

struct TransportCase
{
    const char* name;
    float bpm;
    double startQuarterNote;
    std::vector<int> blockLengths; // used in turn
    std::vector<TransportChange> changes;
    double seconds;
};

void PrintTo (const TransportCase& c, std::ostream* out) { *out << c.name; }

/** Odd steps on and even steps off, sixteenth-note steps, the shortest fades and every effect off:
    the output is the input while the step on the host's grid is odd, and silence otherwise. */
void setGatePattern (Lv2Host& host)
{
    host.setParameter ("rhythm_step_size", 3.0f); // "1/16"
    host.setParameter ("rhythm_attack", 0.0f);
    host.setParameter ("rhythm_release", 0.0f);
    for (int step = 2; step <= 16; step += 2)
        host.setParameter ("power_" + std::to_string (step), 0.0f);
    for (const char* section : { "distortion_power", "delay_power", "reverb_power", "filter_power" })
        host.setParameter (section, 0.0f);
}

HostPosition positionAt (int64_t frame, double quarterNote, float bpm, float speed)
{
    const auto bar = (int64_t) std::floor (quarterNote / 4.0);
    return { frame, speed, bar, (float) (quarterNote - 4.0 * (double) bar), bpm };
}

/** What the gate did against the host's grid: samples where it was open on an even sixteenth or
    closed on an odd one, away from the moments it may still be settling. */
struct GridCheck
{
    long wrongSamples = 0;
    std::string firstWrong;
    int settling = 0;
    int64_t lastSixteenth = 0;

    void startSettling() { settling = settleSamples; }

    void add (double seconds, double sixteenth, float output)
    {
        const auto index = (int64_t) std::floor (sixteenth);
        if (index != lastSixteenth)
            startSettling();
        lastSixteenth = index;
        if (settling > 0)
        {
            --settling;
            return;
        }
        const bool shouldBeOpen = index % 2 == 0; // steps 1, 3, 5 ... are on
        const bool open = std::abs (output) > 0.5f * inputLevel;
        if (open != shouldBeOpen && wrongSamples++ == 0)
            firstWrong = "at " + std::to_string (seconds) + " s, sixteenth " + std::to_string (sixteenth) + ", the gate is "
                         + (open ? "open" : "closed");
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
    // a timeline at a constant tempo from its start.
    int64_t frame = 0; // since the transport started
    double quarterNote = c.startQuarterNote;
    float bpm = c.bpm;
    auto framesTo = [&] (double quarters) { return (int64_t) std::llround (quarters * 60.0 / bpm * sampleRate); };
    int64_t hostFrameOffset = framesTo (quarterNote);

    // Stopped while the settings arrive and the switched-off sections fade out; then the transport
    // starts, sent once, and changes only as the case says.
    setGatePattern (host);
    host.sendPosition (positionAt (hostFrameOffset, quarterNote, bpm, 0.0f));
    for (int n = 0; n < 50; ++n)
        host.run (1024);
    host.sendPosition (positionAt (hostFrameOffset, quarterNote, bpm, 1.0f));
    GridCheck check;
    check.startSettling();
    size_t nextChange = 0, nextBlock = 0;
    while ((double) frame < c.seconds * sampleRate)
    {
        if (nextChange < c.changes.size() && (double) frame >= c.changes[nextChange].atSeconds * sampleRate)
        {
            const auto& change = c.changes[nextChange++];
            bpm = change.bpm;
            if (change.quarterNote)
            {
                quarterNote = *change.quarterNote;
                hostFrameOffset = framesTo (quarterNote) - frame;
            }
            host.sendPosition (positionAt (frame + hostFrameOffset, quarterNote, bpm, 1.0f));
            check.startSettling();
        }
        const int length = c.blockLengths[nextBlock++ % c.blockLengths.size()];
        host.run (length);

        const double quartersPerSample = bpm / 60.0 / sampleRate;
        for (int i = 0; i < length; ++i)
            check.add ((double) (frame + i) / sampleRate, 4.0 * (quarterNote + i * quartersPerSample), host.output (0)[i]);
        frame += length;
        quarterNote += length * quartersPerSample;
    }
    EXPECT_EQ (check.wrongSamples, 0) << "first " << check.firstWrong;
}

INSTANTIATE_TEST_SUITE_P (
    SentOnlyOnChange, Lv2HostTransport,
    ::testing::Values (
        TransportCase { "RollingAt120WithOddBlocks", 120.0f, 0.0, { 333, 1021, 77, 4096, 1, 2500 }, {}, 3.0 },
        TransportCase { "RollingAt90FromMidStep", 90.0f, 5.3, { 512, 8192, 129 }, {}, 3.0 },
        TransportCase { "RollingAt90InEngineBlocksOf8192", 90.0f, 0.0, { 8192 }, {}, 3.0 },
        TransportCase { "LocateMidPlayJumpsAtOnce", 120.0f, 0.0, { 1000, 37 }, { { 1.0, 33.37, 120.0f } }, 2.5 },
        TransportCase { "TempoChangesMidPlayKeepTheGrid", 120.0f, 2.0, { 700, 3001 },
                        { { 1.2, std::nullopt, 90.0f }, { 2.1, std::nullopt, 137.0f } }, 3.0 }),
    [] (const auto& info) { return std::string (info.param.name); });
