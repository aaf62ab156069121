#pragma once
// Frequency responses for the filter tests: from a coefficient set, or from an impulse response.

#include "audiodev/BiquadRBJ.h"

#include <cmath>
#include <complex>
#include <vector>

namespace FilterResponse
{
inline double toDb (double magnitude) { return 20.0 * std::log10 (magnitude); }

inline std::complex<double> unitDelay (double hz, double sampleRate)
{
    return std::polar (1.0, -2.0 * M_PI * hz / sampleRate);
}

inline double magnitude (const AudioDev::FilterIIR::BiquadCoefficients& k, double hz, double sampleRate)
{
    const auto z1 = unitDelay (hz, sampleRate);
    const auto z2 = z1 * z1;
    return std::abs ((k.b0 + k.b1 * z1 + k.b2 * z2) / (1.0 + k.a1 * z1 + k.a2 * z2));
}

// Feeds a unit impulse to a callable double(double) and records its output.
template <typename Filter>
std::vector<double> impulseResponse (Filter&& filter, int length)
{
    std::vector<double> h (static_cast<size_t> (length));
    for (int n = 0; n < length; ++n)
        h[static_cast<size_t> (n)] = filter (n == 0 ? 1.0 : 0.0);
    return h;
}

inline std::complex<double> spectrumAt (const std::vector<double>& h, double hz, double sampleRate)
{
    const auto step = unitDelay (hz, sampleRate);
    std::complex<double> z (1.0, 0.0), sum (0.0, 0.0);
    for (double value : h)
    {
        sum += value * z;
        z *= step;
    }
    return sum;
}

inline double magnitude (const std::vector<double>& h, double hz, double sampleRate)
{
    return std::abs (spectrumAt (h, hz, sampleRate));
}
} // namespace FilterResponse
