#pragma once

// What the tests that are part of a JACK graph share: child processes (the server, the host) with
// their output in a log, bounded waits, and JACK clients of their own.

#include <jack/jack.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace JackGraph
{
/** Polls ready() every 10 ms until it holds; false when it never did within `seconds` (a hung
    host, never a measure of speed). */
template <typename Ready>
bool waitFor (Ready ready, int seconds = 60)
{
    for (int i = 0; i < seconds * 100; ++i, std::this_thread::sleep_for (std::chrono::milliseconds (10)))
        if (ready())
            return true;
    return false;
}

/** A child process with its output into a log file; stdin a pipe held open, since some hosts'
    consoles quit at the end of their input. Stopped with SIGTERM when it goes, and with SIGKILL
    when that does not end it within ten seconds. */
struct Child
{
    Child (const std::vector<std::string>& argv, const std::filesystem::path& log)
    {
        int in[2];
        if (pipe (in) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            dup2 (in[0], 0);
            const int out = open (log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2 (out, 1);
            dup2 (out, 2);
            close (in[1]);
            std::vector<char*> args;
            for (const auto& a : argv)
                args.push_back (const_cast<char*> (a.c_str()));
            args.push_back (nullptr);
            execvp (args[0], args.data());
            _exit (127);
        }
        close (in[0]);
        stdinPipe = in[1];
    }

    bool running()
    {
        if (pid > 0 && ! exited && waitpid (pid, &status, WNOHANG) == pid)
            exited = true;
        return pid > 0 && ! exited;
    }

    ~Child()
    {
        if (running())
        {
            kill (pid, SIGTERM);
            if (! waitFor ([this] { return ! running(); }, 10))
            {
                kill (pid, SIGKILL);
                waitpid (pid, &status, 0);
            }
        }
        if (stdinPipe >= 0)
            close (stdinPipe);
    }

    pid_t pid = -1;
    int stdinPipe = -1;
    int status = 0;
    bool exited = false;
};

/** A steady sine per channel on two output ports, as the gate's input. */
struct SineSource
{
    static int process (jack_nframes_t frames, void* arg)
    {
        auto& s = *static_cast<SineSource*> (arg);
        for (int c = 0; c < 2; ++c)
        {
            auto* out = static_cast<float*> (jack_port_get_buffer (s.ports[c], frames));
            for (jack_nframes_t i = 0; i < frames; ++i)
                out[i] = s.amplitude * (float) std::sin (2 * M_PI * s.frequencies[c] * (double) (s.phase + i) / s.rate);
        }
        s.phase += frames;
        return 0;
    }

    SineSource (float amplitudeToUse, double sampleRate) : amplitude (amplitudeToUse), rate (sampleRate) {}

    jack_port_t* ports[2] {};
    const float amplitude;
    const double rate;
    const double frequencies[2] { 397, 500 };
    uint64_t phase = 0;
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
} // namespace JackGraph
