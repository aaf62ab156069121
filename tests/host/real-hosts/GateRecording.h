#pragma once

// What real hosts' recordings of the gate are checked with: a steady sine per channel goes in, the
// gate switches it between two levels on the host's grid, and the recording's amplitude shows
// where each step begins and how loud it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace GateRecording
{
inline std::string readFile (const std::filesystem::path& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

/** The channels of a 32-bit float WAV file; empty when the file is missing or of another kind. */
inline std::vector<std::vector<float>> readFloatWav (const std::filesystem::path& path)
{
    const auto bytes = readFile (path);
    auto u32 = [&] (size_t at) { uint32_t v; std::memcpy (&v, bytes.data() + at, 4); return v; };
    auto u16 = [&] (size_t at) { uint16_t v; std::memcpy (&v, bytes.data() + at, 2); return v; };
    if (bytes.size() < 12 || bytes.compare (0, 4, "RIFF") != 0 || bytes.compare (8, 4, "WAVE") != 0)
        return {};

    size_t channels = 0;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const size_t size = u32 (at + 4);
        const size_t body = at + 8;
        if (bytes.compare (at, 4, "fmt ") == 0)
        {
            const auto tag = u16 (body);
            const bool isFloat = tag == 3 || (tag == 0xfffe && u16 (body + 24) == 3);
            if (! isFloat || u16 (body + 14) != 32)
                return {};
            channels = u16 (body + 2);
        }
        else if (bytes.compare (at, 4, "data") == 0 && channels > 0)
        {
            const size_t frames = std::min (size, bytes.size() - body) / (4 * channels);
            std::vector<std::vector<float>> out (channels, std::vector<float> (frames));
            for (size_t i = 0; i < frames; ++i)
                for (size_t c = 0; c < channels; ++c)
                    std::memcpy (&out[c][i], bytes.data() + body + 4 * (i * channels + c), 4);
            return out;
        }
        at = body + size + (size & 1);
    }
    return {};
}

/** The amplitude of a gated sine, sample by sample. The sine's frequency is estimated from the
    signal itself, as the median over short windows, so that the few windows an edge or a start
    disturbs do not bend it; the amplitude then follows from a sample and its neighbours'
    difference, exact for a steady sine, so an edge stays as sharp as the gate made it. */
inline std::vector<double> sineEnvelope (const std::vector<float>& x)
{
    constexpr size_t window = 1024;
    std::vector<double> estimates;
    for (size_t from = 1; from + window + 1 <= x.size(); from += window)
    {
        double cross = 0, energy = 0;
        for (size_t n = from; n < from + window; ++n)
        {
            cross += (double) x[n] * ((double) x[n - 1] + x[n + 1]);
            energy += (double) x[n] * x[n];
        }
        if (energy > 0)
            estimates.push_back (std::clamp (cross / (2 * energy), -1.0, 1.0));
    }
    double cosOmega = 1.0;
    if (! estimates.empty())
    {
        std::nth_element (estimates.begin(), estimates.begin() + (long) estimates.size() / 2, estimates.end());
        cosOmega = estimates[estimates.size() / 2];
    }
    const double twoSinOmega = 2 * std::sqrt (1 - cosOmega * cosOmega);

    std::vector<double> a (x.size(), 0.0);
    for (size_t n = 1; n + 1 < x.size(); ++n)
    {
        const double quadrature = twoSinOmega > 0 ? ((double) x[n + 1] - x[n - 1]) / twoSinOmega : 0;
        a[n] = std::sqrt ((double) x[n] * x[n] + quadrature * quadrature);
    }
    return a;
}

inline double mean (const std::vector<double>& v, long from, long to)
{
    from = std::max (from, 1L);
    to = std::min (to, (long) v.size() - 1);
    double sum = 0;
    for (long n = from; n < to; ++n)
        sum += v[(size_t) n];
    return to > from ? sum / (double) (to - from) : 0;
}

inline double decibels (double ratio) { return 20 * std::log10 (ratio); }

/** A gate pattern on the host's grid, and the recording's place on that grid. */
struct Grid
{
    double sampleRate;
    double samplesPerStep;
    double firstSample;                  // the grid position of the recording's first sample
    std::function<bool (long)> stepIsOn; // by step number on the grid, from 0 at the timeline's start
    double onLevel, offLevel;            // of the input's amplitude
};

/** What a recording's check measured: its edges' offsets from their grid lines, and how far the
    whole steps' levels were off. */
struct Measured
{
    int edges = 0;
    double earliestMs = 0, latestMs = 0;
    double worstOnDb = 0, worstOffDb = 0;
};

inline std::ostream& operator<< (std::ostream& out, const Measured& m)
{
    std::ostringstream line;
    line << std::fixed << std::setprecision (3);
    if (m.edges > 0)
        line << m.edges << " edges at " << m.earliestMs << " to " << m.latestMs << " ms from the grid";
    else
        line << "no edges";
    line << "; on steps off their level by up to " << m.worstOnDb << " dB, off steps by up to " << m.worstOffDb << " dB";
    return out << line.str();
}

/** Checks one channel of a recording (failures through GoogleTest, edges within edgeToleranceMs of
    the grid, or up to lateByMs more after it, every whole step's middle half within
    levelToleranceDb of its level) and returns what it measured. */
inline Measured expectGateOnGrid (const std::vector<float>& channel, double inputAmplitude, const Grid& g,
                                  double edgeToleranceMs, double levelToleranceDb, double lateByMs = 0)
{
    const auto envelope = sineEnvelope (channel);
    const auto length = (long) envelope.size();
    const double step = g.samplesPerStep;
    const long firstStep = (long) std::ceil (g.firstSample / step);
    auto at = [&] (long n) { return (double) n * step - g.firstSample; };   // a grid line in the recording

    double worstOn = 0, worstOff = 0;
    for (long n = firstStep; at (n + 1) <= (double) length; ++n)
    {
        const double level = decibels (mean (envelope, std::lround (at (n) + step / 4), std::lround (at (n) + 3 * step / 4)) / inputAmplitude);
        const bool on = g.stepIsOn (n);
        const double expected = decibels (on ? g.onLevel : g.offLevel);
        EXPECT_NEAR (level, expected, levelToleranceDb) << "step " << n << " (" << (on ? "on" : "off") << ")";
        auto& worst = on ? worstOn : worstOff;
        if (std::abs (level - expected) > std::abs (worst))
            worst = level - expected;
    }

    // An edge is where the amplitude has left the level before it by a tenth of the way to the
    // next, the crossing nearest the grid line within half a step of it: the gate's glides rise
    // and fall alike, so this point follows the grid line by the same short time either way.
    const double onAmplitude = inputAmplitude * g.onLevel, offAmplitude = inputAmplitude * g.offLevel;
    double earliest = 1e9, latest = -1e9;
    int edges = 0;
    for (long n = firstStep; at (n) < (double) length - step / 2; ++n)
    {
        const bool rising = g.stepIsOn (n);
        if (rising == g.stepIsOn (n - 1))
            continue;
        const double grid = at (n);
        const double threshold = rising ? offAmplitude + 0.1 * (onAmplitude - offAmplitude) : onAmplitude - 0.1 * (onAmplitude - offAmplitude);
        double best = -1;
        for (long i = std::max (2L, std::lround (grid - step / 2)); i < std::min (length - 1, std::lround (grid + step / 2)); ++i)
        {
            const double before = envelope[(size_t) i - 1], now = envelope[(size_t) i];
            if (rising ? ! (before < threshold && now >= threshold) : ! (before > threshold && now <= threshold))
                continue;
            const double crossing = (double) (i - 1) + (threshold - before) / (now - before);
            if (best < 0 || std::abs (crossing - grid) < std::abs (best - grid))
                best = crossing;
        }
        if (best < 0)
        {
            ADD_FAILURE() << "no " << (rising ? "rising" : "falling") << " edge within half a step of the grid line of step " << n
                          << " (" << grid / g.sampleRate * 1000 << " ms into the recording); the level there is "
                          << decibels (envelope[(size_t) std::lround (grid)] / inputAmplitude) << " dB";
            continue;
        }
        const double offsetMs = (best - grid) / g.sampleRate * 1000;
        EXPECT_TRUE (offsetMs >= -edgeToleranceMs && offsetMs <= edgeToleranceMs + lateByMs)
            << "the edge of step " << n << " is " << offsetMs << " ms off the grid";
        earliest = std::min (earliest, offsetMs);
        latest = std::max (latest, offsetMs);
        ++edges;
    }

    return { edges, edges > 0 ? earliest : 0.0, edges > 0 ? latest : 0.0, worstOn, worstOff };
}
} // namespace GateRecording
