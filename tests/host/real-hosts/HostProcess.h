#pragma once

// A real host as a child process of the test, and the bounded waits a test puts around it.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace HostProcess
{
/** A child process with its output into a log file; stdin a pipe held open, since some hosts'
    consoles quit at the end of their input. Stopped with SIGTERM when it goes, and with SIGKILL
    when it has not left ten seconds later. */
struct Child
{
    Child (const std::vector<std::string>& argv, const std::filesystem::path& log)
    {
        // Close-on-exec: the pipe's ends reach this child as its stdin alone, never another
        // program the test starts.
        int in[2];
        if (pipe2 (in, O_CLOEXEC) != 0)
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
        if (pid > 0 && ! exited)
        {
            const auto result = waitpid (pid, &status, WNOHANG);
            exited = result == pid || result < 0;
        }
        return pid > 0 && ! exited;
    }

    /** Waits up to `seconds` for the child to leave by itself; true when it did. */
    bool waitForExit (double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
        while (running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        return ! running();
    }

    ~Child()
    {
        if (running())
        {
            kill (pid, SIGTERM);
            if (! waitForExit (10))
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

/** Polls ready() every 10 ms until it holds; false when it never did within `seconds` (a hung
    host, never a measure of speed). */
template <typename Ready>
bool waitFor (Ready ready, double seconds = 60)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    for (;; std::this_thread::sleep_for (std::chrono::milliseconds (10)))
    {
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
    }
}
} // namespace HostProcess
