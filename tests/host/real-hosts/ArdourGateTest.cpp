// The built LV2 and VST3 in a real DAW: headless Ardour (its Lua session tool with the Dummy
// backend) runs gate-session.lua, which creates a session with the plug-in on a track monitoring
// the backend's sine input, saves and closes it, then reopens it once for each engine block size
// and exports the live input through the plug-in. The exports are checked here: the gate's step
// edges on Ardour's 1/16 grid at two tempi and two block sizes, from a start in the middle of a
// step, and the levels the settings give against the sine's own level; and the plug-in's state
// saved after each reopen equals the state saved before.
//
// Ardour's runs take some seconds, so they run once per format and every test of that format
// reads their results.

#include "GateRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace fs = std::filesystem;
using GateRecording::readFile;
using GateRecording::readFloatWav;

namespace
{
constexpr double sampleRate = 48000.0;
// The Dummy backend's "Sine Wave 1K, 1/3 Oct" input: one sine per channel at -18 dBFS.
const double inputAmplitude = std::pow (10.0, -18.0 / 20.0);
const char* const floatFormat = "export/BWAV 32float Export.format";
constexpr double edgeToleranceMs = 2.0;
constexpr double levelToleranceDb = 0.05;

enum class Format { lv2, vst3 };

std::string formatName (Format f) { return f == Format::lv2 ? "LV2" : "VST3"; }

/** A parameter of the plug-in, by id and by name, with the value each format's control takes:
    Ardour hands LV2 parameters their plain values and VST3 parameters normalised ones. */
struct Setting
{
    std::string id, name;
    double lv2Value, vst3Value;
};

/** Ardour names an LV2 parameter's control by the property's URI, a VST3 one by its name. */
std::string controlName (Format format, const Setting& s)
{
    return format == Format::lv2 ? "property-" + std::string (BRIMBLECAST_LV2_URI) + ":" + s.id : s.name;
}

constexpr double masterMix = 0.75;
constexpr double onLevel = 1.0;   // an on step at volume "High": the wet share and the dry share
                                  // add up to the input

/** Every odd step on, every even one off, sixteenth steps, the sharpest fades (1 ms), master mix
    75 %, the four effects off: an off step leaves only the dry quarter of the signal. */
std::vector<Setting> gateSettings()
{
    std::vector<Setting> s {
        { "rhythm_step_size", "Rhythm Step Size Synced", 3, 0.75 },   // "1/16"
        { "rhythm_attack", "Fade In", 0, 0 },
        { "rhythm_release", "Fade Out", 0, 0 },
        { "master_mix", "Master Mix", masterMix * 100, masterMix },
        { "distortion_power", "Distortion Power", 0, 0 },
        { "delay_power", "Delay Power", 0, 0 },
        { "reverb_power", "Reverb Power", 0, 0 },
        { "filter_power", "Filter Power", 0, 0 },
    };
    for (int step = 2; step <= 16; step += 2)
        s.push_back ({ "power_" + std::to_string (step), "Power " + std::to_string (step), 0, 0 });
    return s;
}

bool stepIsOn (long step) { return step % 2 == 0; }   // step 0 is the pattern's first, "Power 1"

/** One export: engine block size, tempo, where it starts in steps of the grid, and its length. */
struct ExportCase
{
    std::string name;
    int blockSize;
    double bpm;
    double startInSteps;   // a half step: the export starts in the middle of a step
    int lengthInSteps;
};

const std::vector<ExportCase> exportCases {
    { "b256-bpm120", 256, 120, 8.5, 16 },
    { "b256-bpm90", 256, 90, 5.5, 14 },
    { "b8192-bpm120", 8192, 120, 5.5, 18 },
    { "b8192-bpm90", 8192, 90, 8.5, 12 },
};

/** The engine block sizes of the cases, each once, in order. */
std::vector<int> blockSizes()
{
    std::vector<int> sizes;
    for (const auto& c : exportCases)
        if (std::find (sizes.begin(), sizes.end(), c.blockSize) == sizes.end())
            sizes.push_back (c.blockSize);
    return sizes;
}

double samplesPerStep (double bpm) { return sampleRate * 60.0 / bpm / 4.0; }
long startSample (const ExportCase& c) { return std::lround (c.startInSteps * samplesPerStep (c.bpm)); }
long lengthSamples (const ExportCase& c) { return std::lround (c.lengthInSteps * samplesPerStep (c.bpm)); }

std::string shellQuote (const std::string& s)
{
    std::string quoted = "'";
    for (char c : s)
        quoted += c == '\'' ? std::string ("'\\''") : std::string (1, c);
    return quoted + "'";
}

/** What one Ardour run left behind for one format. */
struct ArdourRun
{
    std::string failure;   // empty when the run completed
    fs::path work;
    std::string log;
};

fs::path workFolder (Format format)
{
    auto name = formatName (format);
    std::transform (name.begin(), name.end(), name.begin(), ::tolower);
    return fs::path (BRIMBLECAST_ARDOUR_WORK_DIR) / name;
}

/** Runs a shell command with the scratch home as its environment, its output into log. */
int runInHome (const fs::path& home, const std::string& command, const fs::path& log)
{
    const std::string h = shellQuote (home.string());
    const std::string env = "HOME=" + h + " XDG_CONFIG_HOME=" + h + "/.config XDG_CACHE_HOME=" + h + "/.cache"
                            + " XDG_DATA_HOME=" + h + "/.local/share TMPDIR=" + h + "/tmp LV2_PATH=" + h + "/.lv2";
    const int status = std::system (("env " + env + " " + command + " </dev/null >" + shellQuote (log.string()) + " 2>&1").c_str());
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

ArdourRun runArdour (Format format)
{
    ArdourRun run;
    run.work = workFolder (format);
    const auto home = run.work / "home";
    auto fail = [&] (const std::string& why) { run.failure = why; return run; };

    const fs::path lib = BRIMBLECAST_ARDOUR_LIB_DIR, data = BRIMBLECAST_ARDOUR_DATA_DIR;
    if (! fs::exists (lib / "luasession") || ! fs::exists (lib / "ardour-vst3-scanner") || ! fs::exists (data / floatFormat))
        return fail ("Ardour is missing: tools/install-dependencies.sh installs the ardour package");

    // A home of its own, holding only this build's bundle and the float export preset, so no
    // installed copy stands in for the build and a parallel run of the other format never meets it.
    fs::remove_all (run.work);
    for (const auto* sub : { ".lv2", ".vst3", ".config/ardour7/export", ".cache", ".local/share", "tmp" })
        fs::create_directories (home / sub);
    fs::copy (fs::path (BRIMBLECAST_ARDOUR_SCRIPTS) / "float-wav.preset", home / ".config/ardour7/export/float-wav.preset");
    const auto artefacts = fs::path (BRIMBLECAST_ARTEFACTS_DIR);
    const bool lv2 = format == Format::lv2;
    const auto bundle = lv2 ? home / ".lv2/Brimblecast.lv2" : home / ".vst3/Brimblecast.vst3";
    const auto built = artefacts / (lv2 ? "LV2/Brimblecast.lv2" : "VST3/Brimblecast.vst3");
    fs::copy (built, bundle, fs::copy_options::recursive);
    // The copies keep the build's times: Ardour takes its VST3 cache for stale unless the cache
    // is newer than the bundle to the second, and a copy made in the same second as the scan
    // would lose that race now and then.
    for (const auto& entry : fs::recursive_directory_iterator (built))
        fs::last_write_time (bundle / fs::relative (entry.path(), built), fs::last_write_time (entry.path()));
    fs::last_write_time (bundle, fs::last_write_time (built));

    // Ardour's data folder with only the float WAV format among the export formats: the MP3
    // formats it ships but cannot encode here corrupt the heap when an export is freed.
    fs::create_directories (run.work / "data/export");
    for (const auto& entry : fs::directory_iterator (data))
        if (entry.path().filename() != "export")
            fs::create_directory_symlink (entry.path(), run.work / "data" / entry.path().filename());
    fs::copy (data / floatFormat, run.work / "data" / floatFormat);

    // Headless Ardour finds VST3 plug-ins only in its cache, which its scanner writes.
    const std::string libraries = "LD_LIBRARY_PATH=" + shellQuote (lib.string());
    if (! lv2)
    {
        const auto scannerLog = run.work / "vst3-scanner.log";
        const int status = runInHome (home, libraries + " " + shellQuote ((lib / "ardour-vst3-scanner").string()) + " -f " + shellQuote (bundle.string()),
                                      scannerLog);
        if (status != 0)
            return fail ("ardour-vst3-scanner exited with " + std::to_string (status) + ":\n" + readFile (scannerLog));
    }

    std::string settings;
    for (const auto& s : gateSettings())
    {
        std::ostringstream item;
        item << std::setprecision (9) << controlName (format, s) << "=" << (lv2 ? s.lv2Value : s.vst3Value) << ";";
        settings += item.str();
    }

    // What Debian's ardour7-lua wrapper does, with the data folder above: one run creates the
    // session, then one run for each engine block size reopens it and exports.
    auto ardour = [&] (const std::string& phase, int blockSize) {
        std::string exports;
        for (const auto& c : exportCases)
            if (phase == "create" ? exports.empty() : c.blockSize == blockSize)
                exports += c.name + ":" + std::to_string (c.blockSize) + ":" + std::to_string (c.bpm) + ":"
                           + std::to_string (startSample (c)) + ":" + std::to_string (lengthSamples (c)) + ";";
        const auto log = run.work / (phase + "-" + std::to_string (blockSize) + ".log");
        const std::string command = libraries + " ARDOUR_DATA_PATH=" + shellQuote ((run.work / "data").string())
                                    + " ARDOUR_CONFIG_PATH=" + shellQuote (BRIMBLECAST_ARDOUR_CONFIG_DIR) + " ARDOUR_DLL_PATH=" + shellQuote (lib.string())
                                    + " " + shellQuote ((lib / "luasession").string()) + " " + shellQuote (std::string (BRIMBLECAST_ARDOUR_SCRIPTS) + "/gate-session.lua")
                                    + " " + phase + " " + shellQuote (run.work.string()) + " " + formatName (format) + " "
                                    + shellQuote (lv2 ? BRIMBLECAST_LV2_URI : "Brimblecast") + " " + shellQuote (settings) + " " + shellQuote (exports);
        const int status = runInHome (home, command, log);
        const auto output = readFile (log);
        run.log += output;
        // An export run prints "done" once its last export is written and the engine has
        // stopped, and then leaves with its session still open, since Ardour 7.3 deadlocks when
        // it closes a session after an export. How that exit ends (static teardown with a live
        // plug-in instance, which no host does on quit) is not what is tested; the exports are.
        const bool done = output.find ("\ndone\n") != std::string::npos;
        if (! done || (status != 0 && phase != "export"))
            run.failure = "Ardour's " + phase + " run exited with " + std::to_string (status) + "; its output:\n" + output;
        return run.failure.empty();
    };
    if (ardour ("create", exportCases.front().blockSize))
        for (int blockSize : blockSizes())
            if (! ardour ("export", blockSize))
                break;
    return run;
}

const ArdourRun& ardourRun (Format format)
{
    static std::map<Format, ArdourRun> runs;
    auto found = runs.find (format);
    if (found == runs.end())
        found = runs.emplace (format, runArdour (format)).first;
    return found->second;
}

class ArdourGate : public ::testing::TestWithParam<Format>
{
protected:
    const ArdourRun& run()
    {
        const auto& r = ardourRun (GetParam());
        if (! r.failure.empty())
            ADD_FAILURE() << r.failure;
        return r;
    }
};

/** The text between the first `open` after `from` and the next `close`; empty when there is none. */
std::string between (const std::string& text, const std::string& open, const std::string& close, size_t from = 0)
{
    const auto start = text.find (open, from);
    const auto end = start == std::string::npos ? start : text.find (close, start + open.size());
    return end == std::string::npos ? std::string() : text.substr (start + open.size(), end - start - open.size());
}

/** The plug-in's state as a snapshot of the session holds it: the VST3's chunk in the snapshot
    itself, the LV2's state string in the state folder the snapshot names. */
std::string savedPluginState (Format format, const fs::path& session, const std::string& snapshot)
{
    const auto xml = readFile (session / (snapshot + ".ardour"));
    if (format == Format::vst3)
        return between (xml, "<chunk>", "</chunk>");
    const auto stateDir = between (xml, "state-dir=\"", "\"");
    if (stateDir.empty() || ! fs::exists (session / "plugins"))
        return {};
    for (const auto& plugin : fs::directory_iterator (session / "plugins"))
        if (const auto ttl = plugin.path() / stateDir / "state.ttl"; fs::exists (ttl))
            return between (readFile (ttl), ":StateString> \"", "\"");
    return {};
}

TEST_P (ArdourGate, PluginStateReadBackEqualAfterEachReopen)
{
    const auto& r = run();
    if (! r.failure.empty())
        return;
    const auto session = r.work / "session";
    const auto saved = savedPluginState (GetParam(), session, "gate");
    ASSERT_FALSE (saved.empty()) << "no plug-in state in the session as created";
    for (int blockSize : blockSizes())
        EXPECT_EQ (savedPluginState (GetParam(), session, "reopened-" + std::to_string (blockSize)), saved)
            << "the state after the reopen with " << blockSize << "-frame blocks differs";
}

TEST_P (ArdourGate, ExportGatesOnTheHostGridAtTheSettingsLevels)
{
    const auto& r = run();
    if (! r.failure.empty())
        return;
    for (const auto& c : exportCases)
    {
        SCOPED_TRACE (formatName (GetParam()) + " export " + c.name);
        const auto channels = readFloatWav (r.work / "exports" / (c.name + ".wav"));
        ASSERT_EQ (channels.size(), 2u) << "no stereo float export " << c.name << ".wav; Ardour's output:\n" << r.log;
        ASSERT_GE ((long) channels[0].size(), lengthSamples (c) - 1);

        const GateRecording::Grid grid { sampleRate, samplesPerStep (c.bpm), (double) startSample (c), stepIsOn, onLevel, 1.0 - masterMix };
        for (size_t ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE ("channel " + std::to_string (ch));
            const auto measured = GateRecording::expectGateOnGrid (channels[ch], inputAmplitude, grid, edgeToleranceMs, levelToleranceDb);
            std::cout << formatName (GetParam()) << " " << c.name << " channel " << ch << ": " << measured << std::endl;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, ArdourGate, ::testing::Values (Format::lv2, Format::vst3),
                          [] (const auto& info) { return formatName (info.param); });
} // namespace
