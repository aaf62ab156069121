#pragma once

#include <cstdint>
#include <optional>

/** What a host's play head said about one block, in plain types: a host may leave out any of
    tempo, musical position and sample time. */
struct HostPosition
{
    bool playing = false;
    std::optional<double> bpm;
    std::optional<double> quarters;
    std::optional<std::int64_t> samples;

    /** The position in quarter notes: the musical one, else the sample time placed at `tempo`. */
    std::optional<double> quartersAt (double tempo, double sampleRate) const noexcept
    {
        if (quarters)
            return quarters;
        if (samples && sampleRate > 0.0)
            return (double) *samples / sampleRate * tempo / 60.0;
        return std::nullopt;
    }

    /** Whether this position stands where `other` stood: the same musical position, or, without
        one, the same sample time. */
    bool sameSpotAs (const HostPosition& other) const noexcept
    {
        if (quarters || other.quarters)
            return quarters == other.quarters;
        return samples && samples == other.samples;
    }
};
