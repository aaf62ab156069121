#pragma once

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

/** Keeps a copy of what the process (and any child it starts) writes to the standard error
    stream while it watches. A plug-in's JUCE is a copy of its own, whose assertions never reach
    a test's logger: they are only written there. */
class StandardErrorWatch
{
public:
    StandardErrorWatch()
    {
        std::cerr.flush();
        std::fflush (stderr);
        // The saved stream is the test runner's: a child started while the watch runs must not
        // inherit it, or a child that outlives the test would keep the runner waiting for its end.
        saved = ::fcntl (2, F_DUPFD_CLOEXEC, 0);
        copy = std::tmpfile();
        if (saved >= 0 && copy != nullptr)
            ::dup2 (::fileno (copy), 2);
    }

    ~StandardErrorWatch() { finish(); }

    StandardErrorWatch (const StandardErrorWatch&) = delete;
    StandardErrorWatch& operator= (const StandardErrorWatch&) = delete;

    /** Stops watching, passes on what was written, and returns the JUCE assertions in it. */
    std::vector<std::string> finish()
    {
        std::vector<std::string> assertions;
        if (copy == nullptr)
            return assertions;
        std::cerr.flush();
        std::fflush (stderr);
        ::dup2 (saved, 2);
        ::close (saved);

        std::rewind (copy);
        std::string text;
        char chunk[4096];
        for (size_t n; (n = std::fread (chunk, 1, sizeof (chunk), copy)) > 0;)
            text.append (chunk, n);
        std::fclose (copy);
        copy = nullptr;
        std::cerr << text;

        std::istringstream lines (text);
        for (std::string line; std::getline (lines, line);)
            if (line.rfind ("JUCE Assertion failure", 0) == 0)
                assertions.push_back (line);
        return assertions;
    }

private:
    int saved = -1;
    std::FILE* copy = nullptr;
};
