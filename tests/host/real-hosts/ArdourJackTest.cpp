// The built LV2 and VST3 in a real DAW playing live: headless Ardour runs jack-session.lua on a
// dummy JACK server of the test's own, one run per format, the plug-in on a track whose input is
// a steady sine. This program is the rest of the graph: a source client plays the sine, and a
// recorder client takes Ardour's master output with the JACK transport's state and frame at each
// block and drives that transport, which Ardour follows: stopped from the start for four seconds,
// rolling from frame 0, stopped in the middle of a step, and stopped again for four seconds.
//
// Checked in each format: stopped, before the first roll and after the stop, the gate steps at the
// session's tempo (120 BPM, sixteenth steps: eight a second); rolling, its edges lie on the
// transport's grid; after the stop it goes on from where the transport stopped, with neither a
// jump back nor a freeze; and the two formats count the same steps in each phase.

#include "ArdourHome.h"
#include "GateRecording.h"
#include "JackGraph.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace ArdourHome;
using JackGraph::Child;
using JackGraph::JackClient;
using JackGraph::waitFor;

namespace
{
constexpr double sampleRate = 48000;
constexpr jack_nframes_t blockSize = 1024;
constexpr double samplesPerStep = sampleRate * 60 / 120 / 4;   // a new session's 120 BPM, 1/16
constexpr size_t stoppedFrames = 4 * (size_t) sampleRate;      // before the roll and after the stop
// Where the transport stops: a block start 2560 frames into step 32, far enough from a step's
// start that a jump back to one shows.
constexpr jack_nframes_t stopFrame = 190 * blockSize;
constexpr size_t recordFrames = 2 * stoppedFrames + stopFrame + 64 * blockSize;   // room for the roll's start
constexpr float inputAmplitude = 0.25f;
constexpr double gridToleranceMs = 2.0;
// Stopped, the position moves on block by block, so a step's edge may fall on the block start
// after its grid line.
constexpr double stoppedTolerance = blockSize + gridToleranceMs * sampleRate / 1000;
const char* const sourceName = "brimblecast-source";
const char* const recorderName = "brimblecast-recorder";

/** One block of the recording: where it begins in the recording, and the transport then. */
struct Block
{
    size_t at;
    bool rolling;
    jack_nframes_t frame;
};

/** The recorder, once armed: Ardour's master output and the transport at each block. It starts
    the transport after the first stopped stretch and stops it at stopFrame; done once the second
    stopped stretch is recorded. */
struct Recorder
{
    static int process (jack_nframes_t frames, void* arg)
    {
        auto& r = *static_cast<Recorder*> (arg);
        if (! r.armed || r.done)
            return 0;
        // The server takes up a changed graph at the start of a later cycle. Until then the
        // recorder may run before Ardour and read Ardour's output of the cycle before, and the
        // switch to the new order then loses one block: a step one block short. Recording starts
        // a few cycles after the connections are in place, however fast they come.
        if (r.cyclesToSettle > 0)
        {
            --r.cyclesToSettle;
            return 0;
        }
        if (r.recorded + frames > recordFrames || r.blockCount == r.blocks.size())
        {
            r.done = true;
            return 0;
        }
        jack_position_t pos;
        const bool rolling = jack_transport_query (r.client, &pos) == JackTransportRolling;
        r.blocks[r.blockCount++] = { r.recorded, rolling, pos.frame };
        for (int c = 0; c < 2; ++c)
        {
            const auto* in = static_cast<const float*> (jack_port_get_buffer (r.ports[c], frames));
            std::copy (in, in + frames, r.channels[c].begin() + (long) r.recorded);
        }
        r.recorded += frames;

        if (! r.startRequested && r.recorded >= stoppedFrames)
        {
            jack_transport_start (r.client);
            r.startRequested = true;
        }
        if (rolling && ! r.stopRequested && pos.frame + frames >= stopFrame)
        {
            jack_transport_stop (r.client);
            r.stopRequested = true;
        }
        r.rolled = r.rolled || rolling;
        if (r.rolled && ! rolling && r.stoppedAt == 0)
            r.stoppedAt = r.blocks[r.blockCount - 1].at;
        if (r.stoppedAt > 0 && r.recorded >= r.stoppedAt + stoppedFrames)
            r.done = true;
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* ports[2] {};
    std::vector<float> channels[2] { std::vector<float> (recordFrames), std::vector<float> (recordFrames) };
    std::vector<Block> blocks = std::vector<Block> (recordFrames / 16);
    size_t blockCount = 0, recorded = 0, stoppedAt = 0;
    bool startRequested = false, stopRequested = false, rolled = false;
    int cyclesToSettle = 8;
    std::atomic<bool> armed { false }, done { false };
};

/** What one run left: the recording and its blocks, or why there is none. */
struct JackRun
{
    std::string failure;
    std::string hostFault;   // set when the run failed for a fault of the JACK connection alone
    std::vector<float> channels[2];
    std::vector<Block> blocks;
};

/** Ardour's transport master: JACK's transport, read from the scratch home's configuration
    (headless Ardour's Lua has no way to choose it). */
void followJackTransport (const fs::path& home)
{
    std::ofstream (home / ".config/ardour7/config") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                       "<Ardour>\n"
                                                       "  <TransportMasters current=\"JACK Transport\">\n"
                                                       "    <TransportMaster name=\"JACK Transport\" type=\"Engine\" removeable=\"0\" collect=\"1\" sclock_synced=\"1\"/>\n"
                                                       "  </TransportMasters>\n"
                                                       "</Ardour>\n";
}

JackRun runOnJack (Format format)
{
    JackRun run;
    const auto work = fs::path (BRIMBLECAST_ARDOUR_JACK_WORK_DIR) / lowerFormatName (format);
    if (run.failure = prepareHome (format, work); ! run.failure.empty())
        return run;
    followJackTransport (homeOf (work));
    auto log = [&] (const char* name) { return GateRecording::readFile (work / name); };

    // A server named for this run, so that parallel runs each talk to their own. Synchronous,
    // with a long client timeout: a cycle that runs late on a loaded machine then delays the
    // dummy driver's clock instead of dropping a client's output.
    const auto server = "brimblecast-ardour-" + lowerFormatName (format) + "-" + std::to_string (getpid());
    setenv ("JACK_DEFAULT_SERVER", server.c_str(), 1);
    setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
    Child jackd ({ "jackd", "-n", server, "--no-realtime", "-S", "-t", "10000", "-d", "dummy", "-r", std::to_string ((int) sampleRate), "-p",
                   std::to_string (blockSize) },
                 work / "jackd.log");
    // What the clients' callbacks use outlives the clients.
    JackGraph::SineSource src (inputAmplitude, sampleRate);
    auto rec = std::make_unique<Recorder>();
    std::unique_ptr<JackClient> source;
    jack_set_error_function ([] (const char*) {});   // each try before the server is up complains
    const bool serverUp = waitFor ([&] {
        source = std::make_unique<JackClient> (sourceName);
        return source->client != nullptr || ! jackd.running();
    }, 30) && source->client != nullptr;
    jack_set_error_function ([] (const char* message) { std::cerr << message << std::endl; });
    if (! serverUp)
    {
        run.failure = "the dummy JACK server did not start:\n" + log ("jackd.log");
        return run;
    }

    for (int c = 0; c < 2; ++c)
        src.ports[c] = jack_port_register (source->client, c == 0 ? "out_1" : "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback (source->client, JackGraph::SineSource::process, &src);
    JackClient recorderClient (recorderName);
    rec->client = recorderClient.client;
    if (rec->client == nullptr || jack_activate (source->client) != 0)
    {
        run.failure = "the test's JACK clients could not join the server";
        return run;
    }
    for (int c = 0; c < 2; ++c)
        rec->ports[c] = jack_port_register (rec->client, c == 0 ? "in_1" : "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback (rec->client, Recorder::process, rec.get());
    if (jack_activate (rec->client) != 0)
    {
        run.failure = "the recorder could not join the server";
        return run;
    }

    auto argv = homeEnvironment (homeOf (work));
    argv.insert (argv.begin(), "env");
    const auto ardourCommand = luasessionCommand (work, "jack-session.lua");
    argv.insert (argv.end(), ardourCommand.begin() + 1, ardourCommand.end());   // one "env" is enough
    argv.insert (argv.end(), { work.string(), formatName (format), pluginId (format), settingsArgument (format, gateSettings (alternatingPattern())),
                               sourceName, recorderName });
    Child ardour (argv, work / "ardour.log");
    auto connected = [&] {
        for (int c = 0; c < 2; ++c)
            if (jack_port_connected (src.ports[c]) == 0 || jack_port_connected (rec->ports[c]) == 0)
                return false;
        return true;
    };
    // The waits only guard against a hung host: on a loaded machine the synchronous graph runs
    // slower than real time, and Ardour's start with it, but every block still comes through.
    if (! waitFor ([&] { return (log ("ardour.log").find ("\nready\n") != std::string::npos && connected()) || ! ardour.running(); }, 180)
        || ! ardour.running())
    {
        run.failure = "Ardour did not connect the track between the test's clients; its output:\n" + log ("ardour.log");
        return run;
    }

    rec->armed = true;
    const bool recorded = waitFor ([&] { return rec->done.load() || ! ardour.running(); }, 240) && rec->done;
    std::ofstream (work / "stop");
    waitFor ([&] { return ! ardour.running(); }, 20);
    if (! recorded || rec->stoppedAt == 0)
    {
        run.failure = "the transport did not roll and stop while Ardour ran; its output:\n" + log ("ardour.log");
        return run;
    }
    for (int c = 0; c < 2; ++c)
        run.channels[c].assign (rec->channels[c].begin(), rec->channels[c].begin() + (long) rec->recorded);
    run.blocks.assign (rec->blocks.begin(), rec->blocks.begin() + (long) rec->blockCount);
    return run;
}

/** Writes a vector's bytes to a file, or reads them back. */
template <typename T>
void writeAll (const fs::path& path, const std::vector<T>& v)
{
    std::ofstream (path, std::ios::binary).write (reinterpret_cast<const char*> (v.data()), (std::streamsize) (v.size() * sizeof (T)));
}

template <typename T>
std::vector<T> readAll (const fs::path& path)
{
    const auto bytes = GateRecording::readFile (path);
    std::vector<T> v (bytes.size() / sizeof (T));
    std::memcpy (v.data(), bytes.data(), v.size() * sizeof (T));
    return v;
}

/** Each run in a child process of its own, which alone uses the JACK library: a JACK client
    process that has talked to one server and then opens clients on another leaves that second
    server now and then with requests it cannot read. The child hands the run back in files. */
JackRun runInChild (Format format)
{
    const auto results = fs::path (BRIMBLECAST_ARDOUR_JACK_WORK_DIR) / (lowerFormatName (format) + "-results");
    fs::remove_all (results);
    fs::create_directories (results);
    std::cout.flush();
    const pid_t child = fork();
    if (child == 0)
    {
        const auto run = runOnJack (format);
        std::ofstream (results / "failure") << run.failure;
        // Now and then the dummy server cannot read the requests of Ardour's own JACK connection
        // (a port property's text arrives where a request header belongs) and drops Ardour. The
        // plug-in has no part in that connection; such a run has nothing to judge.
        const auto work = fs::path (BRIMBLECAST_ARDOUR_JACK_WORK_DIR) / lowerFormatName (format);
        if (! run.failure.empty() && GateRecording::readFile (work / "jackd.log").find ("Unknown request") != std::string::npos)
            std::ofstream (results / "host-fault") << "the JACK server could not read Ardour's requests and dropped it:\n"
                                                   << run.failure;
        for (int c = 0; c < 2; ++c)
            writeAll (results / ("channel-" + std::to_string (c)), run.channels[c]);
        writeAll (results / "blocks", run.blocks);
        std::ofstream (results / "complete");
        _exit (0);
    }
    int status = 0;
    waitpid (child, &status, 0);
    JackRun run;
    if (! fs::exists (results / "complete"))
    {
        run.failure = "the run's process ended before it had recorded (status " + std::to_string (status) + ")";
        return run;
    }
    run.failure = GateRecording::readFile (results / "failure");
    if (fs::exists (results / "host-fault"))
        run.hostFault = GateRecording::readFile (results / "host-fault");
    for (int c = 0; c < 2; ++c)
        run.channels[c] = readAll<float> (results / ("channel-" + std::to_string (c)));
    run.blocks = readAll<Block> (results / "blocks");
    return run;
}

const JackRun& jackRun (Format format) { return runOnce (format, runInChild); }

struct Edge
{
    double at;   // in the recording
    bool rising;
};

/** The gate's edges in one channel: the amplitude passing from below a quarter of the way
    between the levels to above three quarters, or back. An edge is where the amplitude left the
    level before it by a tenth of the way, as the export tests measure it. */
std::vector<Edge> edgesOf (const std::vector<float>& channel)
{
    const auto envelope = GateRecording::sineEnvelope (channel);
    const double off = inputAmplitude * offLevel, on = inputAmplitude * onLevel;
    auto wayUp = [&] (double share) { return off + share * (on - off); };
    std::vector<Edge> edges;
    bool isOn = envelope.size() > 2 && envelope[2] > wayUp (0.5);
    // The envelope's first and last samples have no neighbours to measure by.
    for (size_t n = 2; n + 1 < envelope.size(); ++n)
    {
        if (isOn ? envelope[n] >= wayUp (0.25) : envelope[n] <= wayUp (0.75))
            continue;
        const double threshold = wayUp (isOn ? 0.9 : 0.1);
        size_t i = n;
        while (i > 2 && (isOn ? envelope[i - 1] < threshold : envelope[i - 1] > threshold))
            --i;
        const double before = envelope[i - 1], after = envelope[i];
        edges.push_back ({ (double) (i - 1) + (threshold - before) / (after - before), ! isOn });
        isOn = ! isOn;
    }
    return edges;
}

/** The recording in its three phases, by where the transport rolled. */
struct Phases
{
    size_t rollStart = 0, stop = 0;          // in the recording
    jack_nframes_t firstRollingFrame = 0, stopFrame = 0;
    std::vector<Edge> before, rolling, after;
};

Phases phasesOf (const JackRun& run, const std::vector<Edge>& edges)
{
    Phases p;
    for (const auto& b : run.blocks)
    {
        if (b.rolling && p.rollStart == 0)
        {
            p.rollStart = b.at;
            p.firstRollingFrame = b.frame;
        }
        if (! b.rolling && p.rollStart > 0 && p.stop == 0)
        {
            p.stop = b.at;
            p.stopFrame = b.frame;
        }
    }
    for (const auto& e : edges)
        (e.at < (double) p.rollStart ? p.before : e.at < (double) p.stop ? p.rolling : p.after).push_back (e);
    return p;
}

/** The transport frame at a point of the recording while it rolled. */
double rollingFrameAt (const JackRun& run, double at)
{
    const Block* found = &run.blocks.front();
    for (const auto& b : run.blocks)
        if ((double) b.at <= at)
            found = &b;
    return (double) found->frame + (at - (double) found->at);
}

class ArdourOnJack : public ::testing::TestWithParam<Format>
{
protected:
    /** The run's edges in each channel, split into the phases; empty when the run failed. */
    std::vector<Phases> phases()
    {
        const auto& run = jackRun (GetParam());
        if (! run.failure.empty())
        {
            ADD_FAILURE() << run.failure;
            return {};
        }
        std::vector<Phases> p;
        for (const auto& channel : run.channels)
            p.push_back (phasesOf (run, edgesOf (channel)));
        return p;
    }
};

TEST_P (ArdourOnJack, StepsWhileStoppedAtTheTempoAndRollsOnTheGrid)
{
    const auto& run = jackRun (GetParam());
    if (! run.hostFault.empty())
        GTEST_SKIP() << run.hostFault;
    const auto all = phases();
    for (size_t ch = 0; ch < all.size(); ++ch)
    {
        SCOPED_TRACE (formatName (GetParam()) + " channel " + std::to_string (ch));
        const auto& p = all[ch];
        ASSERT_EQ (p.firstRollingFrame, 0u) << "the transport did not roll from its start";
        ASSERT_GT (std::fmod ((double) p.stopFrame, samplesPerStep), stoppedTolerance)
            << "the transport stopped too near a step's start for a jump back to show";

        // Before the first roll: steps from the first block on, each a step's time after the one
        // before, to within a block.
        EXPECT_GE (p.before.size(), 2u) << "no steps while stopped before the first roll: the gate froze";
        if (! p.before.empty())
            EXPECT_LT (p.before.front().at, samplesPerStep + stoppedTolerance) << "the first step came late";
        double worstBefore = 0;
        for (size_t k = 0; k < p.before.size(); ++k)
        {
            const double late = p.before[k].at - p.before.front().at - (double) k * samplesPerStep;
            EXPECT_LE (std::abs (late), stoppedTolerance) << "step " << k << " before the roll is off the tempo by " << late << " samples";
            worstBefore = std::max (worstBefore, std::abs (late));
        }
        EXPECT_NEAR ((double) p.before.size(), (double) p.rollStart / samplesPerStep, 1.5) << "steps before the roll";

        // Rolling: every edge on the transport's grid, rising into the odd steps.
        double earliest = 1e9, latest = -1e9;
        for (const auto& e : p.rolling)
        {
            const double frame = rollingFrameAt (run, e.at);
            const long step = std::lround (frame / samplesPerStep);
            const double offsetMs = (frame - (double) step * samplesPerStep) / sampleRate * 1000;
            EXPECT_LE (std::abs (offsetMs), gridToleranceMs) << "the edge at frame " << frame << " is " << offsetMs << " ms off the grid";
            EXPECT_EQ (e.rising, step % 2 == 0) << "the edge at frame " << frame;
            earliest = std::min (earliest, offsetMs);
            latest = std::max (latest, offsetMs);
        }
        EXPECT_NEAR ((double) p.rolling.size(), (double) p.stopFrame / samplesPerStep, 1.5) << "steps while rolling";

        // After the stop: the steps go on from the stop's position, one after the other.
        EXPECT_FALSE (p.after.empty()) << "no steps after the stop: the gate froze";
        const long firstStep = (long) std::floor ((double) p.stopFrame / samplesPerStep) + 1;
        double worstAfter = 0;
        for (size_t k = 0; k < p.after.size(); ++k)
        {
            const double position = (double) p.stopFrame + (p.after[k].at - (double) p.stop);
            const long step = firstStep + (long) k;
            const double late = position - (double) step * samplesPerStep;
            EXPECT_TRUE (late >= -gridToleranceMs * sampleRate / 1000 && late <= stoppedTolerance && p.after[k].rising == (step % 2 == 0))
                << "edge " << k << " after the stop (" << (p.after[k].rising ? "rising" : "falling") << ") is " << late
                << " samples from the start of step " << step << ", the " << k + 1 << "th after the stop";
            worstAfter = std::max (worstAfter, std::abs (late));
        }
        EXPECT_NEAR ((double) p.after.size(), (double) stoppedFrames / samplesPerStep, 1.5) << "steps after the stop";

        std::cout << formatName (GetParam()) << " channel " << ch << ": " << p.before.size() << " steps stopped before the roll (off the tempo by up to "
                  << worstBefore << " samples), " << p.rolling.size() << " rolling (edges " << earliest << " to " << latest << " ms from the grid), "
                  << p.after.size() << " stopped after it (off the run-on grid by up to " << worstAfter << " samples)" << std::endl;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, ArdourOnJack, ::testing::Values (Format::lv2, Format::vst3),
                          [] (const auto& info) { return formatName (info.param); });

/** The steps each phase of the two runs counts, channel by channel: the same in both formats, to
    within one: each run's stopped stretch begins where its Ardour started, so whether the roll's
    start makes an edge of its own depends on the step the gate was in just before. */
TEST (ArdourOnJackFormats, LV2AndVST3CountTheSameStepsInEachPhase)
{
    std::map<Format, std::vector<Phases>> phases;
    for (auto format : { Format::lv2, Format::vst3 })
    {
        const auto& run = jackRun (format);
        if (! run.hostFault.empty())
            GTEST_SKIP() << formatName (format) << ": " << run.hostFault;
        ASSERT_TRUE (run.failure.empty()) << formatName (format) << ": " << run.failure;
        for (const auto& channel : run.channels)
            phases[format].push_back (phasesOf (run, edgesOf (channel)));
    }
    for (size_t ch = 0; ch < 2; ++ch)
    {
        const auto& lv2 = phases[Format::lv2][ch];
        const auto& vst3 = phases[Format::vst3][ch];
        std::cout << "channel " << ch << " steps (LV2 / VST3): stopped before the roll " << lv2.before.size() << " / " << vst3.before.size()
                  << ", rolling " << lv2.rolling.size() << " / " << vst3.rolling.size() << ", stopped after " << lv2.after.size() << " / "
                  << vst3.after.size() << std::endl;
        EXPECT_NEAR ((double) lv2.before.size(), (double) vst3.before.size(), 1) << "channel " << ch << ", stopped before the roll";
        EXPECT_NEAR ((double) lv2.rolling.size(), (double) vst3.rolling.size(), 1) << "channel " << ch << ", rolling";
        EXPECT_NEAR ((double) lv2.after.size(), (double) vst3.after.size(), 1) << "channel " << ch << ", stopped after the roll";
    }
}
} // namespace
