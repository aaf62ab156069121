#pragma once

// What the tests that are part of a JACK graph share: child processes (the server, the host) with
// their output in a log, bounded waits, and JACK clients of their own.

#include "HostProcess.h"

#include <jack/jack.h>

#include <cmath>
#include <cstdint>

namespace JackGraph
{
using HostProcess::Child;
using HostProcess::waitFor;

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
