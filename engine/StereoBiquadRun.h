#pragma once

#include "AudioDev/FilterRBJ.h"

#include <limits>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

/** Runs a stereo biquad over n samples in place, both channels in step. Each channel's arithmetic
    is the filter's own, in the same order, so every sample comes out as the filter's own process
    gives it; the memories stay in registers for the whole run instead of going back to the filter
    after every sample. A result the filter would flush or drop (subnormal, infinite, NaN) is left
    to the filter's own step. */
inline void runStereoBiquad (AudioDev::FilterIIR::FilterRBJStereo& filter, double* left, double* right, int n) noexcept
{
    auto& l = filter.left;
    auto& r = filter.right;
#if defined(__SSE2__)
    const __m128d b0 = _mm_set_pd (r.coeffs.b0, l.coeffs.b0);
    const __m128d b1 = _mm_set_pd (r.coeffs.b1, l.coeffs.b1);
    const __m128d b2 = _mm_set_pd (r.coeffs.b2, l.coeffs.b2);
    const __m128d a1 = _mm_set_pd (r.coeffs.a1, l.coeffs.a1);
    const __m128d a2 = _mm_set_pd (r.coeffs.a2, l.coeffs.a2);
    const __m128d sign = _mm_set1_pd (-0.0);
    const __m128d smallestKept = _mm_set1_pd (AudioDev::FilterIIR::kDenormalFlushThreshold);
    const __m128d largest = _mm_set1_pd (std::numeric_limits<double>::max());
    const __m128d zero = _mm_setzero_pd();

    int i = 0;
    while (i < n)
    {
        __m128d x1 = _mm_set_pd (r.x1, l.x1), x2 = _mm_set_pd (r.x2, l.x2);
        __m128d y1 = _mm_set_pd (r.y1, l.y1), y2 = _mm_set_pd (r.y2, l.y2);
        for (; i < n; ++i)
        {
            const __m128d x = _mm_set_pd (right[i], left[i]);
            __m128d y = _mm_mul_pd (b0, x);
            y = _mm_add_pd (y, _mm_mul_pd (b1, x1));
            y = _mm_add_pd (y, _mm_mul_pd (b2, x2));
            y = _mm_sub_pd (y, _mm_mul_pd (a1, y1));
            y = _mm_sub_pd (y, _mm_mul_pd (a2, y2));

            // Kept as it is: 0, or a finite magnitude no smaller than the flush threshold.
            const __m128d magnitude = _mm_andnot_pd (sign, y);
            const __m128d kept = _mm_or_pd (_mm_and_pd (_mm_cmpge_pd (magnitude, smallestKept),
                                                        _mm_cmple_pd (magnitude, largest)),
                                            _mm_cmpeq_pd (magnitude, zero));
            if (_mm_movemask_pd (kept) != 3)
                break;

            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            _mm_storel_pd (left + i, y);
            _mm_storeh_pd (right + i, y);
        }

        _mm_storel_pd (&l.x1, x1);
        _mm_storeh_pd (&r.x1, x1);
        _mm_storel_pd (&l.x2, x2);
        _mm_storeh_pd (&r.x2, x2);
        _mm_storel_pd (&l.y1, y1);
        _mm_storeh_pd (&r.y1, y1);
        _mm_storel_pd (&l.y2, y2);
        _mm_storeh_pd (&r.y2, y2);

        if (i < n)
        {
            filter.process (left[i], right[i]);
            ++i;
        }
    }
#else
    auto leftChannel = l, rightChannel = r;
    for (int i = 0; i < n; ++i)
    {
        left[i] = leftChannel.process (left[i]);
        right[i] = rightChannel.process (right[i]);
    }
    l = leftChannel;
    r = rightChannel;
#endif
}
