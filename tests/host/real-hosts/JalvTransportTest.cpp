// The built LV2 in jalv (its GTK front end, on the test X server), against a dummy JACK server
// of the test's own, following the JACK transport. This program is the rest of the graph: a source
// client plays a steady sine into jalv and is the transport's timebase master (bars, beats and a
// tempo), and a recorder client takes jalv's output together with the transport frame of every
// block. The transport starts in the middle of a step; the recording's step edges must lie on the
// master's grid. One jalv session serves every test.

#include "GateRecording.h"
#include "JackGraph.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using JackGraph::Child;
using JackGraph::JackClient;
using JackGraph::waitFor;

namespace
{
constexpr double sampleRate = 48000;
constexpr int blockSize = 256;
constexpr double bpm = 120;
constexpr double samplesPerStep = sampleRate * 60 / bpm / 4;   // sixteenth steps
constexpr double blockMs = blockSize / sampleRate * 1000;
constexpr float inputAmplitude = 0.25f;
constexpr double masterMix = 0.75;
const char* const jalvName = "brimblecast-gate";

/** The settings of the Ardour test, by the symbols jalv makes of the parameters' URIs (the last
    path segment, "brimblecast:" + id, with the colon made an underscore). */
std::vector<std::string> jalvControls()
{
    std::vector<std::string> c { "rhythm_step_size=3", "rhythm_attack=0", "rhythm_release=0", "master_mix=75",
                                 "distortion_power=0", "delay_power=0", "reverb_power=0", "filter_power=0" };
    for (int step = 2; step <= 16; step += 2)
        c.push_back ("power_" + std::to_string (step) + "=0");
    for (auto& control : c)
        control = "brimblecast_" + control;
    return c;
}

/** The source: a sine per channel, and the transport's bars, beats and tempo. */
struct Source : JackGraph::SineSource
{
    Source() : SineSource (inputAmplitude, sampleRate) {}

    static void timebase (jack_transport_state_t, jack_nframes_t, jack_position_t* pos, int, void*)
    {
        const double beats = (double) pos->frame / sampleRate * bpm / 60;
        pos->valid = JackPositionBBT;
        pos->beats_per_bar = 4;
        pos->beat_type = 4;
        pos->ticks_per_beat = 1920;
        pos->beats_per_minute = bpm;
        pos->bar = (int32_t) (beats / 4) + 1;
        pos->beat = (int32_t) std::fmod (beats, 4.0) + 1;
        pos->tick = (int32_t) ((beats - std::floor (beats)) * pos->ticks_per_beat);
        pos->bar_start_tick = (double) (pos->bar - 1) * 4 * pos->ticks_per_beat;
    }
};

/** The recorder: jalv's output from the first rolling block on, and where the transport stood at
    each block. It also drives the transport through its plan, so that each stretch lasts as long
    as the plan says, in samples, however late the machine runs. */
struct Recorder
{
    /** Rolling for `roll` samples; then, when `stop` is not zero, stopped for `stop` samples and
        rolling again for `rollAgain`. */
    struct Plan
    {
        size_t roll, stop = 0, rollAgain = 0;
    };

    struct Block
    {
        jack_nframes_t frame;
        bool rolling;
    };

    static int process (jack_nframes_t frames, void* arg)
    {
        auto& r = *static_cast<Recorder*> (arg);
        if (! r.armed || r.done)
            return 0;
        jack_position_t pos;
        const bool rolling = jack_transport_query (r.client, &pos) == JackTransportRolling;
        if (r.recorded == 0 && ! rolling)
            return 0;
        if (r.recorded + frames > r.channels[0].size() || r.blocks.size() == r.blocks.capacity())
        {
            r.overran = true;
            r.done = true;
            return 0;
        }
        r.blocks.push_back ({ pos.frame, rolling }); // within the capacity reserved: no allocation
        for (int c = 0; c < 2; ++c)
        {
            const auto* in = static_cast<const float*> (jack_port_get_buffer (r.ports[c], frames));
            std::copy (in, in + frames, r.channels[c].begin() + (long) r.recorded);
        }
        r.recorded += frames;

        // Stretches are counted in the samples of their own state: a stop or a start takes effect
        // a cycle or so after it is asked for.
        if (rolling == (r.stage != 1))
            r.inStage += frames;
        const size_t length[] { r.plan.roll, r.plan.stop, r.plan.rollAgain };
        if (r.inStage >= length[r.stage])
        {
            r.inStage = 0;
            if (r.stage == 2 || r.plan.stop == 0)
                r.done = true;
            else if (r.stage++ == 0)
                jack_transport_stop (r.client);
            else
                jack_transport_start (r.client);
        }
        return 0;
    }

    /** Ready for a new run; called while the recorder is not armed. */
    void prepare (Plan p)
    {
        plan = p;
        const auto capacity = p.roll + p.stop + p.rollAgain + (size_t) sampleRate; // a second for the stops' and starts' cycles
        for (auto& channel : channels)
            channel.assign (capacity, 0.0f);
        blocks.clear();
        blocks.reserve (capacity / blockSize + 1);
        recorded = inStage = 0;
        stage = 0;
        overran = false;
        done = false;
    }

    /** The recording's runs of blocks in one state: [first sample, end) and the first block's frame. */
    struct Run
    {
        size_t from, to;
        jack_nframes_t frame;
        bool rolling;
        bool steady; // rolling on by a block's length each block, or standing still
    };

    std::vector<Run> runs() const
    {
        std::vector<Run> out;
        for (size_t b = 0; b < blocks.size(); ++b)
        {
            const auto& block = blocks[b];
            if (out.empty() || out.back().rolling != block.rolling)
                out.push_back ({ b * blockSize, b * blockSize, block.frame, block.rolling, true });
            auto& run = out.back();
            const auto expected = run.frame + (jack_nframes_t) (block.rolling ? run.to - run.from : 0);
            run.steady = run.steady && block.frame == expected;
            run.to += blockSize;
        }
        return out;
    }

    std::vector<float> samples (int channel, const Run& run) const
    {
        return { channels[channel].begin() + (long) run.from, channels[channel].begin() + (long) run.to };
    }

    jack_client_t* client = nullptr;
    jack_port_t* ports[2] {};
    Plan plan { 0 };
    std::vector<float> channels[2];
    std::vector<Block> blocks;
    size_t recorded = 0, inStage = 0;
    int stage = 0;
    bool overran = false;
    std::atomic<bool> armed { false }, done { false };
};

/** The dummy JACK server, the source, jalv with the plug-in, and the recorder, connected. */
struct Session
{
    fs::path work = BRIMBLECAST_JALV_WORK_DIR;
    std::unique_ptr<Child> jackd, jalv;
    std::unique_ptr<JackClient> source, recorderClient;
    Source src;
    Recorder rec;

    fs::path jalvLog() const { return work / "jalv.log"; }

    /** Empty when the session stands; otherwise what failed. */
    std::string start()
    {
        const char* displayFile = std::getenv ("BRIMBLECAST_X_DISPLAY_FILE");
        if (displayFile == nullptr)
            return "BRIMBLECAST_X_DISPLAY_FILE names the file holding the X display";
        std::string display = GateRecording::readFile (displayFile);
        display.erase (display.find_last_not_of ("\n") + 1);
        if (display.empty())
            return std::string ("no X display in ") + displayFile + ": the x_server fixture did not start";
        setenv ("DISPLAY", display.c_str(), 1);
        setenv ("NO_AT_BRIDGE", "1", 1);

        fs::remove_all (work);
        const auto home = work / "home";
        fs::create_directories (home / ".lv2");
        fs::create_directories (home / "tmp");
        fs::copy (fs::path (BRIMBLECAST_ARTEFACTS_DIR) / "LV2/Brimblecast.lv2", home / ".lv2/Brimblecast.lv2", fs::copy_options::recursive);

        // A server named for this run, so that parallel runs each talk to their own.
        const auto server = "brimblecast-transport-" + std::to_string (getpid());
        setenv ("JACK_DEFAULT_SERVER", server.c_str(), 1);
        setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
        setenv ("HOME", home.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv ("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        setenv ("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        setenv ("TMPDIR", (home / "tmp").c_str(), 1);
        setenv ("LV2_PATH", (home / ".lv2").c_str(), 1);

        // Synchronous, with a long client timeout: a cycle that runs late on a loaded machine then
        // delays the dummy driver's clock instead of dropping a client's output.
        jackd = std::make_unique<Child> (std::vector<std::string> { "jackd", "--no-realtime", "-S", "-t", "10000", "-d", "dummy", "-r",
                                                                    std::to_string ((int) sampleRate), "-p", std::to_string (blockSize) },
                                         work / "jackd.log");
        jack_set_error_function ([] (const char*) {});   // each try before the server is up complains
        if (! waitFor ([&] {
                source = std::make_unique<JackClient> ("brimblecast-source");
                return source->client != nullptr || ! jackd->running();
            }) || source->client == nullptr)
            return "the dummy JACK server did not start:\n" + GateRecording::readFile (work / "jackd.log");
        jack_set_error_function ([] (const char* message) { std::cerr << message << std::endl; });

        // jalv's GTK front end, with the plug-in's editor: jalv hands parameter values set on its
        // command line to the plug-in only while a UI is shown.
        std::vector<std::string> jalvArgs { "jalv.gtk3", "-x", "-n", jalvName };
        for (const auto& c : jalvControls())
        {
            jalvArgs.push_back ("-c");
            jalvArgs.push_back (c);
        }
        jalvArgs.push_back (BRIMBLECAST_LV2_URI);
        jalv = std::make_unique<Child> (jalvArgs, jalvLog());

        for (int c = 0; c < 2; ++c)
            src.ports[c] = jack_port_register (source->client, c == 0 ? "out_1" : "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback (source->client, Source::process, static_cast<JackGraph::SineSource*> (&src));
        if (jack_activate (source->client) != 0 || jack_set_timebase_callback (source->client, 0, Source::timebase, &src) != 0)
            return "the source did not become the timebase master";

        recorderClient = std::make_unique<JackClient> ("brimblecast-recorder");
        if (recorderClient->client == nullptr)
            return "the recorder could not join the server";
        rec.client = recorderClient->client;
        for (int c = 0; c < 2; ++c)
            rec.ports[c] = jack_port_register (rec.client, c == 0 ? "in_1" : "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback (rec.client, Recorder::process, &rec);
        if (jack_activate (rec.client) != 0)
            return "the recorder could not be activated";

        // jalv's audio ports, in the plug-in's order.
        auto ports = [&] (unsigned long flags) {
            std::vector<std::string> names;
            if (const char** found = jack_get_ports (source->client, (std::string ("^") + jalvName + ":").c_str(), JACK_DEFAULT_AUDIO_TYPE, flags))
            {
                for (auto** p = found; *p != nullptr; ++p)
                    names.emplace_back (*p);
                jack_free (found);
            }
            return names;
        };
        if (! waitFor ([&] { return ports (JackPortIsOutput).size() == 2 || ! jalv->running(); }) || ! jalv->running())
            return "jalv did not join the graph with two outputs:\n" + GateRecording::readFile (jalvLog());
        const auto inputs = ports (JackPortIsInput), outputs = ports (JackPortIsOutput);
        if (inputs.size() != 2)
            return "jalv has " + std::to_string (inputs.size()) + " audio inputs";
        // jalv registers its ports before it activates its client, and JACK connects no port of an
        // inactive client: each connection is made once jalv is active.
        auto connect = [&] (const std::string& from, const std::string& to) {
            return waitFor ([&] {
                const int result = jack_connect (source->client, from.c_str(), to.c_str());
                return result == 0 || result == EEXIST || ! jalv->running();
            }) && jalv->running();
        };
        for (size_t c = 0; c < 2; ++c)
        {
            if (! connect (jack_port_name (src.ports[c]), inputs[c]))
                return "could not connect to " + inputs[c];
            if (! connect (outputs[c], jack_port_name (rec.ports[c])))
                return "could not connect " + outputs[c];
        }
        return {};
    }

    /** Locates the transport, starts it and records through the plan; the transport is stopped
        again afterwards. False when the recording never finished. */
    bool record (double startInSteps, Recorder::Plan plan)
    {
        rec.prepare (plan);
        // A stop or a locate takes effect a cycle or more after it is asked for, later on a loaded
        // machine: the recorder is armed only once the transport stands where it was located, or
        // it would record the end of the run before (still rolling, then stopping).
        const auto startFrame = (jack_nframes_t) std::lround (startInSteps * samplesPerStep);
        jack_transport_stop (source->client);
        jack_transport_locate (source->client, startFrame);
        if (! waitFor ([&] {
                jack_position_t pos;
                return jack_transport_query (source->client, &pos) == JackTransportStopped && pos.frame == startFrame;
            }))
            return false;
        rec.armed = true;
        jack_transport_start (source->client);
        const bool finished = waitFor ([&] { return rec.done.load() || ! jalv->running(); }) && rec.done;
        rec.armed = false;
        jack_transport_stop (source->client);
        return finished && ! rec.overran;
    }
};

/** A sixteenth step on the master's grid is on when it is odd (counted from 1). */
bool oddStepIsOn (long n) { return n % 2 == 0; }

class JalvTransport : public ::testing::Test
{
protected:
    static void TearDownTestSuite() { session.reset(); }

    void SetUp() override
    {
        if (session == nullptr && failure.empty())
        {
            session = std::make_unique<Session>();
            failure = session->start();
        }
        ASSERT_TRUE (failure.empty()) << failure;
    }

    /** Checks both channels of a run against the master's grid from `gridStart` on. */
    static std::vector<GateRecording::Measured> expectRunOnGrid (const Recorder::Run& run, double gridStart, double lateByMs,
                                                                 const char* what)
    {
        const GateRecording::Grid grid { sampleRate, samplesPerStep, gridStart, oddStepIsOn, 1.0, 1.0 - masterMix };
        std::vector<GateRecording::Measured> measured;
        for (int c = 0; c < 2; ++c)
        {
            SCOPED_TRACE (std::string (what) + ", channel " + std::to_string (c));
            measured.push_back (GateRecording::expectGateOnGrid (session->rec.samples (c, run), inputAmplitude, grid, 2.0, 0.05, lateByMs));
            std::cout << "jalv at " << bpm << " BPM, " << blockSize << "-frame blocks, " << what << ", channel " << c << ": "
                      << measured.back() << std::endl;
        }
        return measured;
    }

    static inline std::unique_ptr<Session> session;
    static inline std::string failure;
};

TEST_F (JalvTransport, GateFollowsARollingJackTransportWithATempo)
{
    constexpr double startInSteps = 5.5;
    ASSERT_TRUE (session->record (startInSteps, { (size_t) (16 * samplesPerStep) }))
        << "nothing recorded while the transport rolled:\n" << GateRecording::readFile (session->jalvLog());

    const auto runs = session->rec.runs();
    ASSERT_EQ (runs.size(), 1u);
    EXPECT_TRUE (runs[0].steady) << "the transport did not roll on steadily";
    EXPECT_NEAR ((double) runs[0].frame, startInSteps * samplesPerStep, samplesPerStep / 2)
        << "the recording did not start where the transport was located";
    expectRunOnGrid (runs[0], runs[0].frame, 0.0, "rolling");
}

// A stopped JACK transport: jalv sends one position at the stop and none after it. The gate runs
// on at the tempo meanwhile, holding each block's start phase through the block, so its edges come
// at the first block start on or after a grid line: up to a block late. A stop half a step longer
// than whole steps shows a start that went on from the gate's run-on instead of the transport.
TEST_F (JalvTransport, GateStepsOnWhileTheTransportIsStoppedAndGoesOnFromTheStop)
{
    constexpr double startInSteps = 37.3;
    const Recorder::Plan plan { (size_t) (8 * samplesPerStep), (size_t) (24.5 * samplesPerStep), (size_t) (8 * samplesPerStep) };
    ASSERT_TRUE (session->record (startInSteps, plan))
        << "the transport did not roll, stop and roll again:\n" << GateRecording::readFile (session->jalvLog());

    const auto runs = session->rec.runs();
    ASSERT_EQ (runs.size(), 3u) << "not rolling, stopped and rolling again:" << [&] {
        std::string list;
        for (const auto& run : runs)
            list += std::string (run.rolling ? " rolling" : " stopped") + " [" + std::to_string (run.from) + ", " + std::to_string (run.to)
                  + ") from frame " + std::to_string (run.frame) + ";";
        return list;
    }();
    const auto &before = runs[0], &stopped = runs[1], &after = runs[2];
    for (const auto& run : runs)
        EXPECT_TRUE (run.steady) << "the transport did not " << (run.rolling ? "roll on steadily" : "stand still")
                                 << " from sample " << run.from;
    EXPECT_EQ (stopped.frame, before.frame + (jack_nframes_t) (before.to - before.from)) << "the transport stopped elsewhere";
    EXPECT_EQ (after.frame, stopped.frame) << "the transport started again elsewhere";

    expectRunOnGrid (before, before.frame, 0.0, "rolling");
    const auto whileStopped = expectRunOnGrid (stopped, stopped.frame, blockMs, "stopped");
    expectRunOnGrid (after, after.frame, 0.0, "rolling again");
    for (int c = 0; c < 2; ++c)
        std::cout << "while stopped for " << (double) (stopped.to - stopped.from) / sampleRate << " s, channel " << c << ": "
                  << whileStopped[(size_t) c].edges + 1 << " steps" << std::endl;
}
} // namespace
