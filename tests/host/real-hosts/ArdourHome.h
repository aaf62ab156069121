#pragma once

// What the Ardour tests share: the scratch home one Ardour run of one format gets (this build's
// bundle, the float export preset, a data folder without the formats Ardour cannot encode, the
// VST3 scanned), the plug-in's settings as Ardour's controls take them, and the command line of
// Ardour's Lua session tool.

#include "GateRecording.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace ArdourHome
{
namespace fs = std::filesystem;

enum class Format { lv2, vst3 };

inline std::string formatName (Format f) { return f == Format::lv2 ? "LV2" : "VST3"; }

inline std::string lowerFormatName (Format f)
{
    auto name = formatName (f);
    std::transform (name.begin(), name.end(), name.begin(), ::tolower);
    return name;
}

/** A parameter of the plug-in, by id and by name, with the value each format's control takes:
    Ardour hands LV2 parameters their plain values and VST3 parameters normalised ones. */
struct Setting
{
    std::string id, name;
    double lv2Value, vst3Value;
};

/** Ardour names an LV2 parameter's control by the property's URI, a VST3 one by its name. */
inline std::string controlName (Format format, const Setting& s)
{
    return format == Format::lv2 ? "property-" + std::string (BRIMBLECAST_LV2_URI) + ":" + s.id : s.name;
}

constexpr double masterMix = 0.75;
constexpr double onLevel = 1.0;   // an on step at volume "High": the wet share and the dry share
                                  // add up to the input
constexpr double offLevel = 1.0 - masterMix;   // an off step leaves only the dry share

/** The sixteen steps' powers, the first step first. */
using Pattern = std::array<bool, 16>;

/** Every odd step on, every even one off. */
inline Pattern alternatingPattern()
{
    Pattern p {};
    for (size_t step = 0; step < p.size(); ++step)
        p[step] = step % 2 == 0;
    return p;
}

/** The pattern, sixteenth steps, the sharpest fades (1 ms), master mix 75 %, the four effects
    off. */
inline std::vector<Setting> gateSettings (const Pattern& pattern)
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
    for (size_t step = 0; step < pattern.size(); ++step)
    {
        const double on = pattern[step] ? 1 : 0;
        s.push_back ({ "power_" + std::to_string (step + 1), "Power " + std::to_string (step + 1), on, on });
    }
    return s;
}

/** The settings as gate-session.lua and jack-session.lua take them: "control name=value;...". */
inline std::string settingsArgument (Format format, const std::vector<Setting>& settings)
{
    std::string argument;
    for (const auto& s : settings)
    {
        std::ostringstream item;
        item << std::setprecision (9) << controlName (format, s) << "=" << (format == Format::lv2 ? s.lv2Value : s.vst3Value) << ";";
        argument += item.str();
    }
    return argument;
}

inline std::string shellQuote (const std::string& s)
{
    std::string quoted = "'";
    for (char c : s)
        quoted += c == '\'' ? std::string ("'\\''") : std::string (1, c);
    return quoted + "'";
}

/** The environment that keeps a command inside the scratch home, as NAME=value items. */
inline std::vector<std::string> homeEnvironment (const fs::path& home)
{
    const auto h = home.string();
    return { "HOME=" + h, "XDG_CONFIG_HOME=" + h + "/.config", "XDG_CACHE_HOME=" + h + "/.cache", "XDG_DATA_HOME=" + h + "/.local/share",
             "TMPDIR=" + h + "/tmp", "LV2_PATH=" + h + "/.lv2" };
}

/** How a command ended: its exit code, or the signal that ended it. */
struct RunStatus
{
    int exitCode = -1;
    int signal = 0;

    bool succeeded() const { return signal == 0 && exitCode == 0; }

    std::string describe() const
    {
        if (signal != 0)
            return "was ended by signal " + std::to_string (signal) + " (" + strsignal (signal) + ")";
        return "exited with " + std::to_string (exitCode);
    }
};

/** Runs a shell command with the scratch home as its environment, its output into log. A program
    that a signal ends reaches us either as that signal or, through the shell that waited for it,
    as the exit code 128 + N: both are taken for the signal. */
inline RunStatus runInHome (const fs::path& home, const std::string& command, const fs::path& log)
{
    std::string env = "env";
    for (const auto& item : homeEnvironment (home))
        env += " " + shellQuote (item);
    const int status = std::system ((env + " " + command + " </dev/null >" + shellQuote (log.string()) + " 2>&1").c_str());
    RunStatus result;
    if (WIFSIGNALED (status))
        result.signal = WTERMSIG (status);
    else if (WIFEXITED (status) && WEXITSTATUS (status) > 128 && WEXITSTATUS (status) - 128 < NSIG)
        result.signal = WEXITSTATUS (status) - 128;
    else if (WIFEXITED (status))
        result.exitCode = WEXITSTATUS (status);
    return result;
}

inline const char* const floatFormat = "export/BWAV 32float Export.format";

inline fs::path homeOf (const fs::path& work) { return work / "home"; }

/** Lays out a fresh work folder for one Ardour run of one format: the scratch home and the data
    folder. Returns why it could not, or an empty string. */
inline std::string prepareHome (Format format, const fs::path& work)
{
    const fs::path lib = BRIMBLECAST_ARDOUR_LIB_DIR, data = BRIMBLECAST_ARDOUR_DATA_DIR;
    if (! fs::exists (lib / "luasession") || ! fs::exists (lib / "ardour-vst3-scanner") || ! fs::exists (data / floatFormat))
        return "Ardour is missing: tools/install-dependencies.sh installs the ardour package";

    // A home of its own, holding only this build's bundle and the float export preset, so no
    // installed copy stands in for the build and a parallel run of the other format never meets it.
    const auto home = homeOf (work);
    fs::remove_all (work);
    for (const auto* sub : { ".lv2", ".vst3", ".config/ardour7/export", ".cache", ".local/share", "tmp" })
        fs::create_directories (home / sub);
    fs::copy (fs::path (BRIMBLECAST_ARDOUR_SCRIPTS) / "float-wav.preset", home / ".config/ardour7/export/float-wav.preset");
    const auto artefacts = fs::path (BRIMBLECAST_ARTEFACTS_DIR);
    const bool lv2 = format == Format::lv2;
    const auto bundle = lv2 ? home / ".lv2/Brimblecast.lv2" : home / ".vst3/Brimblecast.vst3";
    const auto built = artefacts / (lv2 ? "LV2/Brimblecast.lv2" : "VST3/Brimblecast.vst3");
    fs::copy (built, bundle, fs::copy_options::recursive);
    // Ardour takes its VST3 cache for stale unless the cache is newer than the bundle to the
    // second, so a scan in the same second as the link or the copy would lose. The copies get the
    // build's times an hour back: older than any scan, whenever the test starts.
    const auto longBefore = [] (const fs::path& p) { return fs::last_write_time (p) - std::chrono::hours (1); };
    for (const auto& entry : fs::recursive_directory_iterator (built))
        fs::last_write_time (bundle / fs::relative (entry.path(), built), longBefore (entry.path()));
    fs::last_write_time (bundle, longBefore (built));

    // Ardour's data folder with only the float WAV format among the export formats: the MP3
    // formats it ships but cannot encode here corrupt the heap when an export is freed.
    fs::create_directories (work / "data/export");
    for (const auto& entry : fs::directory_iterator (data))
        if (entry.path().filename() != "export")
            fs::create_directory_symlink (entry.path(), work / "data" / entry.path().filename());
    fs::copy (data / floatFormat, work / "data" / floatFormat);

    // Headless Ardour finds VST3 plug-ins only in its cache, which its scanner writes.
    if (! lv2)
    {
        const auto scannerLog = work / "vst3-scanner.log";
        const auto status = runInHome (home, "LD_LIBRARY_PATH=" + shellQuote (lib.string()) + " " + shellQuote ((lib / "ardour-vst3-scanner").string()) + " -f "
                                                + shellQuote (bundle.string()),
                                      scannerLog);
        if (! status.succeeded())
            return "ardour-vst3-scanner " + status.describe() + ":\n" + GateRecording::readFile (scannerLog);
    }
    return {};
}

/** What Debian's ardour7-lua wrapper runs, with the work folder's data folder: Ardour's Lua
    session tool on one of the scripts beside this file, then the script's arguments. */
inline std::vector<std::string> luasessionCommand (const fs::path& work, const std::string& script)
{
    const fs::path lib = BRIMBLECAST_ARDOUR_LIB_DIR;
    return { "env", "LD_LIBRARY_PATH=" + lib.string(), "ARDOUR_DATA_PATH=" + (work / "data").string(),
             "ARDOUR_CONFIG_PATH=" + std::string (BRIMBLECAST_ARDOUR_CONFIG_DIR), "ARDOUR_DLL_PATH=" + lib.string(),
             (lib / "luasession").string(), std::string (BRIMBLECAST_ARDOUR_SCRIPTS) + "/" + script };
}

/** The same as one shell command line. */
inline std::string shellCommand (const std::vector<std::string>& argv)
{
    std::string line;
    for (const auto& a : argv)
        line += (line.empty() ? "" : " ") + shellQuote (a);
    return line;
}

/** Ardour's runs take many seconds: each format's is made once, and every test of that format
    reads it. */
template <typename Run>
const Run& runOnce (Format format, Run (*make) (Format))
{
    static std::map<Format, Run> runs;
    auto found = runs.find (format);
    if (found == runs.end())
        found = runs.emplace (format, make (format)).first;
    return found->second;
}

/** The plug-in's name or URI as Ardour's new_plugin takes it. */
inline std::string pluginId (Format format) { return format == Format::lv2 ? BRIMBLECAST_LV2_URI : "Brimblecast"; }
} // namespace ArdourHome
