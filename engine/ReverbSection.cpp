/*
 * Wraps a reverb whose in-loop high-pass and all-pass sweep are set once in the constructor, and
 * forwards the user's time, size, damp and width settings to it; non-finite time, damp and width
 * values are ignored. process copies each run of up to 128 frames into local wet buffers and runs
 * the reverb on them. It then narrows the stereo image, band-filters the result and mixes it back
 * into the dry buffers in place.
 */
#include "engine/ReverbSection.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Fixed for this plug-in: the in-loop high-pass and the all-passes' slow sweep.
constexpr double kDampLowHz = 40.0;
constexpr double kDetuneSpeedHz = 0.5;
constexpr double kDetuneDepthMs = 5.0;
} // namespace

ReverbSection::ReverbSection()
{
    reverb.setDampLo (kDampLowHz);
    reverb.setDetuneSpeed (kDetuneSpeedHz);
    reverb.setDetuneDepth (kDetuneDepthMs);
}

void ReverbSection::init (double sampleRate)
{
    reverb.init (sampleRate);
    widthSmoother.init (sampleRate);
    widthSmoother.reset (kWidthSmoothingMs);
    wetMix.init (sampleRate);
    band.init (sampleRate);
}

void ReverbSection::setTime (float seconds) noexcept
{
    if (std::isfinite (seconds))
        reverb.setLength (seconds);
}

void ReverbSection::setSize (float percent) noexcept
{
    reverb.setRoomSize (percent);
}

void ReverbSection::setDamp (float hz) noexcept
{
    if (std::isfinite (hz))
        reverb.setDampHi (hz);
}

void ReverbSection::setWidth (float percent) noexcept
{
    // Width inverts into an amount pulled toward mid: 100 % gives 0, 25 % gives 0.75, and values
    // outside 0 to 100 are clamped first.
    if (std::isfinite (percent))
        narrowing = (100.0 - std::clamp ((double) percent, 0.0, 100.0)) / 100.0;
}

void ReverbSection::process (double* left, double* right, int n) noexcept
{
    // The dry buffers stay untouched until wetMix.apply. A block of 300 frames runs as 128, 128
    // and 44.
    constexpr int runFrames = 128;
    std::array<double, runFrames> wetLeft, wetRight;
    for (int start = 0; start < n; start += runFrames)
    {
        const int count = std::min (runFrames, n - start);
        double* dryLeft = left + start;
        double* dryRight = right + start;
        std::copy (dryLeft, dryLeft + count, wetLeft.begin());
        std::copy (dryRight, dryRight + count, wetRight.begin());
        reverb.process (wetLeft.data(), wetRight.data(), count);

        // Each step over the whole run in turn: none depends on a later step's earlier samples.
        if (widthSmoother.isSettledOn (narrowing))
            narrowSteadily (wetLeft.data(), wetRight.data(), count);
        else
            for (std::size_t i = 0; i < (std::size_t) count; ++i)
                narrow (wetLeft[i], wetRight[i]);
        band.process (wetLeft.data(), wetRight.data(), count);
        wetMix.apply (dryLeft, dryRight, wetLeft.data(), wetRight.data(), count);
    }
}

void ReverbSection::narrowSteadily (double* wetLeft, double* wetRight, int n) const noexcept
{
    const double toMono = narrowing;
    // At full width there is nothing to pull, so the loop is skipped.
    if (toMono == 0.0)
        return;
    for (std::size_t i = 0; i < (std::size_t) n; ++i)
        pullTowardMid (wetLeft[i], wetRight[i], toMono);
}
