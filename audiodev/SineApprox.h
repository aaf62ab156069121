#pragma once
// A sine for slow modulation: a fixed polynomial instead of the C library's call, exact to within
// a few units in the last place of 1, and the same on every processor.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace AudioDev::Osc
{
namespace SineSeries
{
constexpr double pi = 3.14159265358979323846;
// 1/n! for the odd n from 19 down to 3, alternating in sign: the odd Taylor series to x^19 is
// below 3e-16 off in [-pi/2, pi/2].
constexpr double coefficients[] = { -1.0 / 121645100408832000.0, 1.0 / 355687428096000.0, -1.0 / 1307674368000.0,
                                    1.0 / 6227020800.0,          -1.0 / 39916800.0,       1.0 / 362880.0,
                                    -1.0 / 5040.0,               1.0 / 120.0,             -1.0 / 6.0 };
} // namespace SineSeries

// For a phase in [0, 2pi) (a little outside still works): sin(x) = -sin(x - pi), folded into
// [-pi/2, pi/2] by sin(t) = sin(pi - t), with no branch.
inline double sineOfWrappedPhase (double x)
{
    using namespace SineSeries;
    const double t = x - pi;
    const double a = t < 0.0 ? -t : t;
    const double folded = a < pi - a ? a : pi - a;
    const double u = t < 0.0 ? folded : -folded; // carries the minus sign of sin(x) = -sin(t)
    const double u2 = u * u;
    double p = coefficients[0];
    for (int k = 1; k < 9; ++k)
        p = p * u2 + coefficients[k];
    return u + u * u2 * p;
}

// sineOfWrappedPhase of each of n phases in place, bit for bit, two at a time where the
// processor has the lanes.
inline void sinesOfWrappedPhases (double* x, int n)
{
    int i = 0;
#if defined(__SSE2__)
    using namespace SineSeries;
    const __m128d piLanes = _mm_set1_pd (pi), signBit = _mm_set1_pd (-0.0), zero = _mm_setzero_pd();
    for (; i + 1 < n; i += 2)
    {
        const __m128d t = _mm_sub_pd (_mm_loadu_pd (x + i), piLanes);
        const __m128d a = _mm_andnot_pd (signBit, t);
        const __m128d folded = _mm_min_pd (a, _mm_sub_pd (piLanes, a)); // a < pi - a ? a : pi - a
        const __m128d u = _mm_xor_pd (folded, _mm_andnot_pd (_mm_cmplt_pd (t, zero), signBit));
        const __m128d u2 = _mm_mul_pd (u, u);
        __m128d p = _mm_set1_pd (coefficients[0]);
        for (int k = 1; k < 9; ++k)
            p = _mm_add_pd (_mm_mul_pd (p, u2), _mm_set1_pd (coefficients[k]));
        _mm_storeu_pd (x + i, _mm_add_pd (u, _mm_mul_pd (_mm_mul_pd (u, u2), p)));
    }
#endif
    for (; i < n; ++i)
        x[i] = sineOfWrappedPhase (x[i]);
}
} // namespace AudioDev::Osc
