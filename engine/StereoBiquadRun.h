#pragma once

#include "audiodev/StereoBiquadSeries.h"

/** Runs a stereo biquad over n samples in place, both channels in step. Each channel's arithmetic
    is the filter's own, in the same order, so every sample comes out as the filter's own process
    gives it; the memories stay in registers for the whole run instead of going back to the filter
    after every sample. A result the filter would flush or drop (subnormal, infinite, NaN) is left
    to the filter's own step. */
inline void runStereoBiquad (AudioDev::FilterIIR::FilterRBJStereo& filter, double* left, double* right, int n) noexcept
{
    AudioDev::FilterIIR::runStereoBiquadSeries<1> ({ &filter }, left, right, n);
}
