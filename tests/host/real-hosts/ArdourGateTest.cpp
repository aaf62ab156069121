// The built LV2 and VST3 in a real DAW: headless Ardour (its Lua session tool with the Dummy
// backend) runs gate-session.lua, which creates a session with the plug-in on a track monitoring
// the backend's sine input, saves and closes it, then reopens it once for each engine block size
// and exports the live input through the plug-in. The exports are checked here: the gate's step
// edges on Ardour's 1/16 grid at two tempi and two block sizes and in 6/8, from a start in the
// middle of a step, and the levels the settings give against the sine's own level; and the plug-in's state
// saved after each reopen equals the state saved before.
//
// Ardour's runs take some seconds, so they run once per format and every test of that format
// reads their results.

#include "ArdourHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace ArdourHome;
using GateRecording::readFile;
using GateRecording::readFloatWav;

namespace
{
constexpr double sampleRate = 48000.0;
// The Dummy backend's "Sine Wave 1K, 1/3 Oct" input: one sine per channel at -18 dBFS.
const double inputAmplitude = std::pow (10.0, -18.0 / 20.0);
constexpr double edgeToleranceMs = 2.0;
constexpr double levelToleranceDb = 0.05;

/** A pattern that no shift by a whole number of quarter notes maps onto itself, so that a
    position off by whole beats or bars moves the steps. */
const Pattern pattern { true, true, true, false, false, true, true, false, false, true, false, true, false, true, false, false };

/** The loop runs over four quarter notes from the timeline's start, whatever the meter. */
bool stepIsOn (long step) { return pattern[(size_t) (((step % 16) + 16) % 16)]; }

/** One export: engine block size, tempo (in quarter notes), meter, where it starts in steps of
    the grid, and its length. */
struct ExportCase
{
    std::string name;
    int blockSize;
    double bpm;
    int beatsPerBar, beatUnit;
    double startInSteps;   // a half step: the export starts in the middle of a step
    int lengthInSteps;
};

const std::vector<ExportCase> exportCases {
    { "b256-bpm120", 256, 120, 4, 4, 8.5, 16 },
    { "b256-bpm90", 256, 90, 4, 4, 5.5, 14 },
    { "b8192-bpm120", 8192, 120, 4, 4, 5.5, 18 },
    { "b8192-bpm90", 8192, 90, 4, 4, 8.5, 12 },
    // 6/8, three quarter notes to the bar, from the middle of the second bar over three bars:
    // the bar starts fall 4, 8 and 12 steps into the loop, where a wrong bar length or beat unit
    // shifts the pattern. A run of its own, as each export in a run is one more chance for
    // Ardour's export to corrupt its heap; short blocks, for the LV2 (see gridOf).
    { "b64-bpm120-6-8", 64, 120, 6, 8, 17.5, 24 },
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

/** Where the steps of an export fall: on Ardour's grid of sixteenths, the loop counted from the
    timeline's start. Except for an LV2 in a meter of eighths: Ardour 7.3 tells an LV2 plug-in the
    fraction of time:barBeat in quarter-note ticks (1920 a quarter) while a beat is an eighth
    (960), so the position it sends moves on by only one sixteenth in each eighth and jumps ahead
    by a second one at the next. The LV2 follows that position, bar, beat unit and bar length as
    the patch reads them, so there it plays on an eighths grid the steps 0, 2, 4, ... of the loop
    from the timeline's start (within a block it runs on at the tempo, so it moves on up to half a
    block before an eighth's end: 64-frame blocks keep that under a millisecond); the VST3, told
    in quarter notes, keeps Ardour's own grid. */
GateRecording::Grid gridOf (Format format, const ExportCase& c)
{
    if (format == Format::lv2 && c.beatUnit == 8)
    {
        const double samplesPerEighth = 2 * samplesPerStep (c.bpm);
        return { sampleRate, samplesPerEighth, (double) startSample (c), [] (long eighth) { return stepIsOn (2 * eighth); }, onLevel, offLevel };
    }
    return { sampleRate, samplesPerStep (c.bpm), (double) startSample (c), stepIsOn, onLevel, offLevel };
}

/** Whether every export of one engine block size is there in full, as a stereo float WAV. */
bool exportsWritten (const fs::path& work, int blockSize)
{
    for (const auto& c : exportCases)
    {
        if (c.blockSize != blockSize)
            continue;
        const auto channels = readFloatWav (work / "exports" / (c.name + ".wav"));
        if (channels.size() != 2 || (long) channels[0].size() < lengthSamples (c) - 1)
            return false;
    }
    return true;
}

/** What one Ardour run left behind for one format. */
struct ArdourRun
{
    std::string failure;   // empty when the run completed
    fs::path work;
    std::string log;
    std::vector<std::string> crashes;   // each of Ardour's crashes, as reported
};

/** The signals by which Ardour's heap fault ends a run: a fault in free() or on a corrupted
    pointer, and glibc's abort when its heap checks find a corrupted chunk. */
bool isHeapCrash (int signal) { return signal == SIGSEGV || signal == SIGBUS || signal == SIGABRT; }

/** The last lines of a run's output. */
std::string lastLines (const std::string& output, int count = 15)
{
    auto start = output.size();
    for (int lines = 0; start > 0 && lines <= count;)
        if (output[--start] == '\n')
            ++lines;
    return output.substr (start == 0 ? 0 : start + 1);
}

/** The exports of one engine block size, removed with whatever part of them a run wrote. */
void removeExports (const fs::path& work, int blockSize)
{
    for (const auto& c : exportCases)
        if (c.blockSize == blockSize)
            fs::remove (work / "exports" / (c.name + ".wav"));
}

ArdourRun runArdour (Format format)
{
    ArdourRun run;
    run.work = fs::path (BRIMBLECAST_ARDOUR_WORK_DIR) / lowerFormatName (format);
    const auto home = homeOf (run.work);
    if (run.failure = prepareHome (format, run.work); ! run.failure.empty())
        return run;
    const auto settings = settingsArgument (format, gateSettings (pattern));
    const auto session = run.work / "session", sessionBefore = run.work / "session-before";

    enum class Outcome { done, crashedBeforeItsFiles, failed };

    // What Debian's ardour7-lua wrapper does, with the data folder above: one run creates the
    // session, then one run for each engine block size reopens it and exports.
    auto ardour = [&] (const std::string& phase, int blockSize, const std::string& logName) {
        std::string exports;
        for (const auto& c : exportCases)
            if (phase == "create" ? exports.empty() : c.blockSize == blockSize)
                exports += c.name + ":" + std::to_string (c.blockSize) + ":" + std::to_string (c.bpm) + ":"
                           + std::to_string (startSample (c)) + ":" + std::to_string (lengthSamples (c)) + ":"
                           + std::to_string (c.beatsPerBar) + ":" + std::to_string (c.beatUnit) + ";";
        const auto log = run.work / (logName + ".log");
        auto argv = luasessionCommand (run.work, "gate-session.lua");
        argv.insert (argv.end(), { phase, run.work.string(), formatName (format), pluginId (format), settings, exports });
        const auto status = runInHome (home, shellCommand (argv), log);
        const auto output = readFile (log);
        run.log += output;
        // An export run prints "done" once its last export is written and the engine has
        // stopped, and then leaves with its session still open, since Ardour 7.3 deadlocks when
        // it closes a session after an export. How that exit ends (static teardown with a live
        // plug-in instance, which no host does on quit) is not what is tested; the exports are.
        // Ardour 7.3 also often aborts on a corrupted heap inside its export objects, with other
        // vendors' plug-ins as well, after the file is written: such a run is judged by its files.
        const bool done = output.find ("\ndone\n") != std::string::npos
                          || (phase == "export" && exportsWritten (run.work, blockSize));
        if (! done && isHeapCrash (status.signal))
        {
            run.crashes.push_back ("Ardour's " + phase + " run with " + std::to_string (blockSize) + "-frame blocks " + status.describe()
                                   + " before its files were written; the last lines of its output (" + log.filename().string() + "):\n"
                                   + lastLines (output));
            std::cout << "[ CRASHED  ] " << formatName (format) << ": " << run.crashes.back() << std::endl;
            return Outcome::crashedBeforeItsFiles;
        }
        if (! done || (! status.succeeded() && phase != "export"))
        {
            run.failure = "Ardour's " + phase + " run " + status.describe() + "; its output:\n" + output;
            return Outcome::failed;
        }
        return Outcome::done;
    };

    // Ardour 7.3's export writes past the end of its own export channel buffer into the next heap
    // chunk (core dumps show it with another maker's plug-in as well as with ours, and valgrind
    // finds no invalid access in the plug-in), and now and then that kills a run before its files
    // are written. Only a run that Ardour's crash ended so is run again, once, from the same
    // starting point, and the crash is still reported. A second crash in one format's runs fails,
    // as does any other failure: a plug-in that made Ardour crash even now and then would not pass.
    auto ardourAgainAfterACrash = [&] (const std::string& phase, int blockSize) {
        const auto name = phase + "-" + std::to_string (blockSize);
        if (phase == "export")
        {
            fs::remove_all (sessionBefore);
            fs::copy (session, sessionBefore, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        }
        for (auto logName = name;; logName = name + "-again")
        {
            const auto outcome = ardour (phase, blockSize, logName);
            if (outcome != Outcome::crashedBeforeItsFiles)
                return outcome == Outcome::done;
            if (run.crashes.size() > 1)
            {
                run.failure = "Ardour crashed in " + std::to_string (run.crashes.size()) + " of this format's runs:";
                for (const auto& crash : run.crashes)
                    run.failure += "\n\n" + crash;
                return false;
            }
            // The same starting point: no session for a create run, the session as the run
            // before left it for an export run, and none of the crashed run's exports.
            fs::remove_all (session);
            if (phase == "export")
            {
                fs::rename (sessionBefore, session);
                removeExports (run.work, blockSize);
            }
        }
    };
    if (ardourAgainAfterACrash ("create", exportCases.front().blockSize))
        for (int blockSize : blockSizes())
            if (! ardourAgainAfterACrash ("export", blockSize))
                break;
    return run;
}

const ArdourRun& ardourRun (Format format) { return runOnce (format, runArdour); }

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

        const auto grid = gridOf (GetParam(), c);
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
