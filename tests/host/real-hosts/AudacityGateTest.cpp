// The built LV2 in Audacity (Debian's 3.2.4), on the test X server, driven through its scripting
// module: a stereo tone is generated, part of it selected, the plug-in applied to the selection
// and the selection exported. Audacity says it is playing, gives sample position 0 in every
// block and no tempo, so the gate must run its loop on by itself at 120 BPM from the selection's
// start: the export's step edges lie on that grid and the off steps are off.
//
// Audacity's scripting reaches none of the plug-in's parameters; the pattern comes in as the
// default preset, which every new instance loads from the preset root of Audacity's scratch home.

#include "GateRecording.h"
#include "HostProcess.h"
#include "tools/factory-presets/FactoryPresets.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr double sampleRate = 44100;   // Audacity's default project rate
constexpr double bpm = 120;            // the plug-in's tempo when the host gives none
constexpr double samplesPerStep = sampleRate * 60 / bpm / 4;   // sixteenth steps: 125 ms
constexpr double toneSeconds = 6;
constexpr double selectionStart = 0.7;   // off the project's own 120 BPM grid
constexpr double selectionSeconds = 4;
constexpr float toneAmplitude = 0.25f;
constexpr double masterMix = 0.75;
// Bounds on waits for a hung or stuck host, never measures of speed.
constexpr double startSeconds = 120, commandSeconds = 120, quitSeconds = 60;

/** Odd steps on and even steps off, sixteenth steps, the sharpest fades, master mix 75 % and every
    effect off: an off step leaves only the dry quarter of the tone. */
factory::Settings gateSettings()
{
    factory::Settings s { { "rhythm_step_size", 3.0f },   // "1/16"
                          { "rhythm_attack", 0.0f },       { "rhythm_release", 0.0f },
                          { "master_mix", (float) masterMix * 100 }, { "distortion_power", 0.0f },
                          { "delay_power", 0.0f },         { "reverb_power", 0.0f },
                          { "filter_power", 0.0f } };
    for (int step = 2; step <= 16; step += 2)
        s.emplace_back ("power_" + juce::String (step), 0.0f);
    return s;
}

/** The settings as the processor's own state, taken while the preset root is still the test
    program's empty one, so everything else stays at its default. */
juce::MemoryBlock gatePresetState()
{
    QuendrilAudioProcessor processor;
    return factory::stateOf (processor, { "Default Preset", gateSettings() });
}

/** audacity.cfg as a launched Audacity leaves it, with the scripting module enabled: Audacity
    takes a module whose path or date it has not recorded for a new one and disables it. No
    welcome dialog, and a project without tracks quits without asking to be saved. */
std::string audacityConfig()
{
    struct stat module {};
    std::string date = "unknown";
    if (stat (BRIMBLECAST_AUDACITY_SCRIPT_MODULE, &module) == 0)
    {
        std::tm local {};
        localtime_r (&module.st_mtime, &local);
        char text[32];
        std::strftime (text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
        date = text;
    }
    return std::string ("PrefsVersion=1.1.1r1\n[GUI]\nShowSplashScreen=0\nEmptyCanBeDirty=0\n[Version]\nMajor=3\nMinor=2\nMicro=4\n")
           + "[Module]\nmod-script-pipe=1\n[ModulePath]\nmod-script-pipe=" + BRIMBLECAST_AUDACITY_SCRIPT_MODULE
           + "\n[ModuleDateTime]\nmod-script-pipe=" + date + "\n";
}

/** What Audacity's plug-in registry says of the plug-in: its section, or empty before the scan. */
std::string registryEntry (const fs::path& configFolder)
{
    const auto registry = GateRecording::readFile (configFolder / "pluginregistry.cfg");
    const auto at = registry.find ("Path=" + std::string (BRIMBLECAST_LV2_URI) + "\n");
    return at == std::string::npos ? std::string() : registry.substr (at, registry.find ('[', at) - at);
}

/** Audacity's scripting module: commands go into one named pipe of the user's, answers come out of
    another, each ending with "BatchCommand finished: ..." and an empty line. Both ends are opened
    without blocking, so neither side waits on the other's order of opening.

    The module serves the pipes from the moment Audacity starts, before Audacity can run a command:
    until then it answers with an empty line, and it ends that first session, makes the pipes anew
    and serves them again once Audacity is up. */
class ScriptPipe
{
public:
    static fs::path path (const char* direction)
    {
        return "/tmp/audacity_script_pipe." + std::string (direction) + "." + std::to_string (getuid());
    }

    ~ScriptPipe() { drop(); }

    /** Connects and sends a command until Audacity runs one; false when it did not before
        `seconds` passed or stop() held. */
    template <typename Stop>
    bool waitUntilServed (double seconds, Stop stop)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
        bool sent = false;
        while (std::chrono::steady_clock::now() < end && ! stop())
        {
            if (toAudacity < 0 && ! tryConnect())
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (50));
                continue;
            }
            if (! sent && ! send ("Message: Text=ready"))
                continue;
            sent = true;
            switch (readAnswer (0.2))
            {
                case Read::answered: return true;
                case Read::empty: sent = false; std::this_thread::sleep_for (std::chrono::milliseconds (200)); break;
                case Read::closed: drop(); sent = false; break;
                case Read::nothing:
                    // Pipes Audacity has made anew since this end opened them never answer.
                    if (! sameFile (fromAudacity, "from") || ! sameFile (toAudacity, "to"))
                    {
                        drop();
                        sent = false;
                    }
                    break;
            }
        }
        return false;
    }

    /** Sends a command and returns Audacity's answer, or what came of it within `seconds`. */
    std::string command (const std::string& line, double seconds)
    {
        if (! send (line))
            return "(the command could not be sent: " + std::string (std::strerror (errno)) + ")";
        switch (readAnswer (seconds))
        {
            case Read::answered: return answer;
            case Read::closed: return received + "(Audacity closed its pipe)";
            default: return received + "(no answer within " + std::to_string ((int) seconds) + " s)";
        }
    }

private:
    enum class Read { answered, empty, closed, nothing };

    bool tryConnect()
    {
        fromAudacity = open (path ("from").c_str(), O_RDONLY | O_NONBLOCK);
        toAudacity = fromAudacity < 0 ? -1 : open (path ("to").c_str(), O_WRONLY | O_NONBLOCK);
        if (toAudacity < 0)
            drop();
        return toAudacity >= 0;
    }

    void drop()
    {
        for (int* fd : { &toAudacity, &fromAudacity })
            if (*fd >= 0)
                close (std::exchange (*fd, -1));
        received.clear();
    }

    static bool sameFile (int fd, const char* direction)
    {
        struct stat open {}, named {};
        return fstat (fd, &open) == 0 && stat (path (direction).c_str(), &named) == 0 && open.st_ino == named.st_ino;
    }

    bool send (const std::string& line)
    {
        const auto text = line + "\n";
        if (write (toAudacity, text.data(), text.size()) == (ssize_t) text.size())
            return true;
        drop();
        return false;
    }

    /** Reads until an answer is complete, Audacity closes its end or `seconds` pass. */
    Read readAnswer (double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
        for (;;)
        {
            if (received == "\n")
            {
                received.clear();
                return Read::empty;
            }
            const auto finished = received.find ("BatchCommand finished: ");
            const auto close = finished == std::string::npos ? finished : received.find ("\n\n", finished);
            if (close != std::string::npos)
            {
                answer = received.substr (0, close + 2);
                received.erase (0, close + 2);
                return Read::answered;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (end - std::chrono::steady_clock::now()).count();
            pollfd in { fromAudacity, POLLIN, 0 };
            if (left <= 0 || poll (&in, 1, (int) left) <= 0)
                return Read::nothing;
            char buffer[4096];
            const auto got = read (fromAudacity, buffer, sizeof buffer);
            if (got <= 0)
                return Read::closed;
            received.append (buffer, (size_t) got);
        }
    }

    int toAudacity = -1, fromAudacity = -1;
    std::string received, answer;
};

/** An Audacity of this user's other than ours: the script pipe is per user, so it would take our
    commands, or we its. */
bool anotherAudacityRuns()
{
    for (const auto& entry : fs::directory_iterator ("/proc"))
    {
        struct stat owner {};
        if (GateRecording::readFile (entry.path() / "comm") == "audacity\n" && stat (entry.path().c_str(), &owner) == 0
            && owner.st_uid == getuid())
            return true;
    }
    return false;
}

TEST (AudacityGate, AppliedToASelectionTheStepsFallOnA120BpmGridFromItsStart)
{
    const auto began = std::chrono::steady_clock::now();
    const char* displayFile = std::getenv ("BRIMBLECAST_X_DISPLAY_FILE");
    ASSERT_NE (displayFile, nullptr) << "BRIMBLECAST_X_DISPLAY_FILE names the file holding the X display";
    std::string display = GateRecording::readFile (displayFile);
    display.erase (display.find_last_not_of ("\n") + 1);
    ASSERT_FALSE (display.empty()) << "no X display in " << displayFile << ": the x_server fixture did not start";
    ASSERT_TRUE (fs::exists (BRIMBLECAST_AUDACITY) && fs::exists (BRIMBLECAST_AUDACITY_SCRIPT_MODULE))
        << "Audacity or its scripting module is missing: tools/install-dependencies.sh installs the audacity package";
    ASSERT_FALSE (anotherAudacityRuns()) << "another Audacity of this user runs, and Audacity's script pipe is one per user";

    const auto presetState = gatePresetState();

    // A home of its own: Audacity's settings, its plug-in registry and the preset root, so the
    // user's own setup is never touched. LV2_PATH leads to this build's bundle alone.
    const fs::path work = BRIMBLECAST_AUDACITY_WORK_DIR;
    fs::remove_all (work);
    const auto home = work / "home";
    const auto config = home / ".config/audacity";
    for (const auto& folder : { config, home / ".cache", home / ".local/share", home / "tmp" })
        fs::create_directories (folder);
    {
        std::ofstream (config / "audacity.cfg") << audacityConfig();
    }
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv ("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    setenv ("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv ("TMPDIR", (home / "tmp").c_str(), 1);
    setenv ("LV2_PATH", fs::path (BRIMBLECAST_LV2_BUNDLE).parent_path().c_str(), 1);
    setenv ("DISPLAY", display.c_str(), 1);
    setenv ("NO_AT_BRIDGE", "1", 1);
    const auto preset = QuendrilAudioProcessor::getPresetRootDirectory().getChildFile ("Factory").getChildFile (
        "Default Preset" + juce::String (Config::PRESET_EXTENSION));
    ASSERT_TRUE (preset.getParentDirectory().createDirectory() && preset.replaceWithData (presetState.getData(), presetState.getSize()))
        << "could not write " << preset.getFullPathName();

    // Pipes a run before ours left behind (no Audacity of ours runs now) would stand in for the
    // ones Audacity is about to make.
    for (const auto* direction : { "to", "from" })
        fs::remove (ScriptPipe::path (direction));

    HostProcess::Child audacity ({ BRIMBLECAST_AUDACITY }, work / "audacity.log");
    ScriptPipe pipe;
    bool refused = false;
    const bool served = pipe.waitUntilServed (startSeconds, [&] {
        refused = registryEntry (config).find ("\nValid=0\n") != std::string::npos;
        return refused || ! audacity.running();
    });
    if (! served)
    {
        const auto screen = work / "screen.png";
        std::system (("import -window root '" + screen.string() + "' 2>/dev/null").c_str());
        ASSERT_FALSE (refused) << "Audacity could not load the plug-in; its registry entry:\n" << registryEntry (config);
        FAIL() << "Audacity " << (audacity.running() ? "ran no command within " + std::to_string ((int) startSeconds) + " s" : "quit")
               << " (the screen then is in " << screen << "); its output:\n" << GateRecording::readFile (work / "audacity.log");
    }

    const auto startedAt = std::chrono::steady_clock::now();
    const auto exported = work / "gated.wav";
    const auto selection = "Start=" + std::to_string (selectionStart) + " End=" + std::to_string (selectionStart + selectionSeconds);
    for (const auto& command : std::vector<std::string> {
             "SetPreference: Name=/FileFormats/ExportFormat_SF1_Type/WAV_10000 Value=6 Reload=0",   // 32-bit float WAV
             "NewStereoTrack:",
             "Select: Start=0 End=" + std::to_string (toneSeconds) + " Mode=Set",
             // A chirp from a frequency to itself at one level: Audacity's scripted Tone ramps
             // its level down to nothing over the selection.
             "Chirp: StartFreq=440 EndFreq=440 StartAmp=" + std::to_string (toneAmplitude) + " EndAmp="
                 + std::to_string (toneAmplitude) + " Waveform=Sine",
             "Select: " + selection + " Mode=Set",
             "Brimblecast:",
             "Export2: Filename=" + exported.string() + " NumChannels=2",
             // Without tracks the project quits without asking to be saved.
             "SelectAll:",
             "RemoveTracks:" })
    {
        const auto answer = pipe.command (command, commandSeconds);
        ASSERT_NE (answer.find ("BatchCommand finished: OK"), std::string::npos)
            << "Audacity's answer to \"" << command << "\":\n" << answer << "\nits output:\n" << GateRecording::readFile (work / "audacity.log");
    }
    const auto commandsDone = std::chrono::steady_clock::now();
    const auto exitAnswer = pipe.command ("Exit:", commandSeconds);
    const bool quit = audacity.waitForExit (quitSeconds);
    const auto quitDone = std::chrono::steady_clock::now();
    if (! quit)
    {
        std::system (("import -window root '" + (work / "screen.png").string() + "' 2>/dev/null").c_str());
        ADD_FAILURE() << "Audacity did not quit within " << quitSeconds << " s of its Exit command (the screen then is in "
                      << work / "screen.png" << "); its answer:\n" << exitAnswer;
    }

    const auto channels = GateRecording::readFloatWav (exported);
    ASSERT_EQ (channels.size(), 2u) << "no stereo float export in " << exported;
    ASSERT_NEAR ((double) channels[0].size(), selectionSeconds * sampleRate, 1) << "the export is not the selection";
    const GateRecording::Grid grid { sampleRate, samplesPerStep, 0.0, [] (long n) { return n % 2 == 0; }, 1.0, 1.0 - masterMix };
    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE ("channel " + std::to_string (c));
        const auto measured = GateRecording::expectGateOnGrid (channels[(size_t) c], toneAmplitude, grid, 2.0, 0.05);
        std::cout << "Audacity at " << bpm << " BPM from the selection's start, channel " << c << ": " << measured << std::endl;
    }
    auto seconds = [] (auto from, auto to) { return std::chrono::duration<double> (to - from).count(); };
    std::cout << "the Audacity run took " << seconds (began, std::chrono::steady_clock::now()) << " s: its start "
              << seconds (began, startedAt) << " s, the commands " << seconds (startedAt, commandsDone) << " s, its quit "
              << seconds (commandsDone, quitDone) << " s" << std::endl;
}
} // namespace
