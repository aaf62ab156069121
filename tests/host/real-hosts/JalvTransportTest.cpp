// The built LV2 in jalv (its GTK front end, on the test X server), against a dummy JACK server
// of the test's own, following a rolling JACK transport. This program is the rest of the graph: a source client plays a steady sine into jalv
// and is the transport's timebase master (bars, beats and a tempo), and a recorder client takes
// jalv's output together with the transport frame of every sample. The transport starts in the
// middle of a step; the recording's step edges must lie on the master's grid.

#include "GateRecording.h"
#include "HostProcess.h"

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

#include <unistd.h>

namespace fs = std::filesystem;
using HostProcess::Child;
using HostProcess::waitFor;

namespace
{
constexpr double sampleRate = 48000;
constexpr int blockSize = 256;
constexpr double bpm = 120;
constexpr double samplesPerStep = sampleRate * 60 / bpm / 4;   // sixteenth steps
constexpr double startInSteps = 5.5;
constexpr size_t recordFrames = (size_t) (16 * samplesPerStep);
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
struct Source
{
    static int process (jack_nframes_t frames, void* arg)
    {
        auto& s = *static_cast<Source*> (arg);
        for (int c = 0; c < 2; ++c)
        {
            auto* out = static_cast<float*> (jack_port_get_buffer (s.ports[c], frames));
            for (jack_nframes_t i = 0; i < frames; ++i)
                out[i] = inputAmplitude * (float) std::sin (2 * M_PI * s.frequencies[c] * (double) (s.phase + i) / sampleRate);
        }
        s.phase += frames;
        return 0;
    }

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

    jack_port_t* ports[2] {};
    const double frequencies[2] { 397, 500 };
    uint64_t phase = 0;
};

/** The recorder: jalv's output while the transport rolls, from the first rolling block on. */
struct Recorder
{
    static int process (jack_nframes_t frames, void* arg)
    {
        auto& r = *static_cast<Recorder*> (arg);
        jack_position_t pos;
        if (jack_transport_query (r.client, &pos) != JackTransportRolling || r.done)
            return 0;
        if (r.recorded == 0)
            r.firstFrame = pos.frame;
        else if (pos.frame != r.firstFrame + r.recorded)
            r.jumped = true;
        for (int c = 0; c < 2; ++c)
        {
            const auto* in = static_cast<const float*> (jack_port_get_buffer (r.ports[c], frames));
            for (jack_nframes_t i = 0; i < frames && r.recorded + i < recordFrames; ++i)
                r.channels[c][r.recorded + i] = in[i];
        }
        r.recorded += frames;
        if (r.recorded >= recordFrames)
            r.done = true;
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* ports[2] {};
    std::vector<float> channels[2] { std::vector<float> (recordFrames), std::vector<float> (recordFrames) };
    size_t recorded = 0;
    jack_nframes_t firstFrame = 0;
    bool jumped = false;
    std::atomic<bool> done { false };
};

struct JackClient
{
    explicit JackClient (const char* name) : client (jack_client_open (name, JackNoStartServer, nullptr)) {}
    ~JackClient()
    {
        if (client != nullptr)
            jack_client_close (client);
    }
    jack_client_t* client;
};

TEST (JalvTransport, GateFollowsARollingJackTransportWithATempo)
{
    const char* displayFile = std::getenv ("BRIMBLECAST_X_DISPLAY_FILE");
    ASSERT_NE (displayFile, nullptr) << "BRIMBLECAST_X_DISPLAY_FILE names the file holding the X display";
    std::string display = GateRecording::readFile (displayFile);
    display.erase (display.find_last_not_of ("\n") + 1);
    ASSERT_FALSE (display.empty()) << "no X display in " << displayFile << ": the x_server fixture did not start";
    setenv ("DISPLAY", display.c_str(), 1);
    setenv ("NO_AT_BRIDGE", "1", 1);

    const fs::path work = BRIMBLECAST_JALV_WORK_DIR;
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
    Child jackd ({ "jackd", "--no-realtime", "-S", "-t", "10000", "-d", "dummy", "-r", std::to_string ((int) sampleRate), "-p",
                   std::to_string (blockSize) },
                 work / "jackd.log");
    std::unique_ptr<JackClient> source;
    jack_set_error_function ([] (const char*) {});   // each try before the server is up complains
    ASSERT_TRUE (waitFor ([&] {
        source = std::make_unique<JackClient> ("brimblecast-source");
        return source->client != nullptr || ! jackd.running();
    }) && source->client != nullptr) << "the dummy JACK server did not start:\n" << GateRecording::readFile (work / "jackd.log");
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
    Child jalv (jalvArgs, work / "jalv.log");

    Source src;
    for (int c = 0; c < 2; ++c)
        src.ports[c] = jack_port_register (source->client, c == 0 ? "out_1" : "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback (source->client, Source::process, &src);
    ASSERT_EQ (jack_activate (source->client), 0);
    ASSERT_EQ (jack_set_timebase_callback (source->client, 0, Source::timebase, &src), 0);

    JackClient recorderClient ("brimblecast-recorder");
    ASSERT_NE (recorderClient.client, nullptr);
    Recorder rec;
    rec.client = recorderClient.client;
    for (int c = 0; c < 2; ++c)
        rec.ports[c] = jack_port_register (rec.client, c == 0 ? "in_1" : "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback (rec.client, Recorder::process, &rec);
    ASSERT_EQ (jack_activate (rec.client), 0);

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
    ASSERT_TRUE (waitFor ([&] { return ports (JackPortIsOutput).size() == 2 || ! jalv.running(); }) && jalv.running())
        << "jalv did not join the graph with two outputs:\n" << GateRecording::readFile (work / "jalv.log");
    const auto inputs = ports (JackPortIsInput), outputs = ports (JackPortIsOutput);
    ASSERT_EQ (inputs.size(), 2u);
    // jalv registers its ports before it activates its client, and JACK connects no port of an
    // inactive client: each connection is made once jalv is active.
    auto connect = [&] (const std::string& from, const std::string& to) {
        return waitFor ([&] {
            const int result = jack_connect (source->client, from.c_str(), to.c_str());
            return result == 0 || result == EEXIST || ! jalv.running();
        }) && jalv.running();
    };
    for (size_t c = 0; c < 2; ++c)
    {
        ASSERT_TRUE (connect (jack_port_name (src.ports[c]), inputs[c])) << "could not connect to " << inputs[c];
        ASSERT_TRUE (connect (outputs[c], jack_port_name (rec.ports[c]))) << "could not connect " << outputs[c];
    }

    jack_transport_locate (source->client, (jack_nframes_t) std::lround (startInSteps * samplesPerStep));
    jack_transport_start (source->client);
    ASSERT_TRUE (waitFor ([&] { return rec.done.load() || ! jalv.running(); }) && rec.done)
        << "nothing recorded while the transport rolled:\n" << GateRecording::readFile (work / "jalv.log");
    jack_transport_stop (source->client);

    EXPECT_FALSE (rec.jumped) << "the transport did not roll on steadily";
    EXPECT_NEAR ((double) rec.firstFrame, startInSteps * samplesPerStep, samplesPerStep / 2)
        << "the recording did not start where the transport was located";

    const GateRecording::Grid grid { sampleRate, samplesPerStep, (double) rec.firstFrame, [] (long n) { return n % 2 == 0; },
                                     1.0, 1.0 - masterMix };
    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE ("channel " + std::to_string (c));
        const auto measured = GateRecording::expectGateOnGrid (rec.channels[c], inputAmplitude, grid, 2.0, 0.05);
        std::cout << "jalv at " << bpm << " BPM, " << blockSize << "-frame blocks, channel " << c << ": " << measured << std::endl;
    }
}
} // namespace
