#pragma once
// Stereo biquads in series over a run of samples, both channels in step, every stage in one loop.

#include "audiodev/FilterRBJ.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace AudioDev::FilterIIR
{
/** Where each stage of a run takes its input, and where the run's output comes from: signal 0 is
    the run's input, signal k + 1 the output of stage k. A feed marked plusZero takes the signal
    plus 0, which makes a zero +0 (as a weighted sum whose weights have settled on 0 and 1 gives it). */
template <std::size_t Stages>
struct StereoBiquadRouting
{
    std::array<int, Stages> from;
    std::array<bool, Stages> plusZero;
    int outputFrom;
    bool outputPlusZero;

    // Each stage takes the one before's output; the last stage's output is the run's.
    static StereoBiquadRouting inSeries()
    {
        StereoBiquadRouting r {};
        for (std::size_t k = 0; k < Stages; ++k)
            r.from[k] = (int) k;
        r.outputFrom = (int) Stages;
        return r;
    }
};

/** One stage of a stereo run: the left and the right channel's biquad, which may belong to one
    stereo filter or to two filters of their own. */
struct StereoBiquadStage
{
    BiquadChannel* left;
    BiquadChannel* right;

    static StereoBiquadStage of (FilterRBJStereo& filter) { return { &filter.left, &filter.right }; }
};

namespace Detail
{
// Routed false: the stages in series, which the compiler then sees as such.
template <bool Routed, std::size_t Stages>
inline void runStereoBiquads (const std::array<StereoBiquadStage, Stages>& filters, double* left, double* right, int n,
                              const StereoBiquadRouting<Stages>& routing) noexcept
{
    // One sample through the filters' own steps.
    const auto stepAlone = [&] (int i) {
        std::array<double, Stages + 1> l, r;
        l[0] = left[i];
        r[0] = right[i];
        for (std::size_t k = 0; k < Stages; ++k)
        {
            const auto from = (std::size_t) routing.from[k];
            const double zero = routing.plusZero[k] ? 0.0 : -0.0; // adding -0 changes nothing
            l[k + 1] = l[from] + zero;
            r[k + 1] = r[from] + zero;
            l[k + 1] = filters[k].left->process (l[k + 1]);
            r[k + 1] = filters[k].right->process (r[k + 1]);
        }
        const auto out = (std::size_t) routing.outputFrom;
        const double zero = routing.outputPlusZero ? 0.0 : -0.0;
        left[i] = l[out] + zero;
        right[i] = r[out] + zero;
    };
#if defined(__SSE2__)
    struct Lanes
    {
        __m128d b0, b1, b2, a1, a2, x1, x2, y1, y2;
    };
    std::array<Lanes, Stages> s;
    __m128d feedZero[Stages];
    for (std::size_t k = 0; k < Stages; ++k)
    {
        const auto& l = filters[k].left->coeffs;
        const auto& r = filters[k].right->coeffs;
        s[k].b0 = _mm_set_pd (r.b0, l.b0);
        s[k].b1 = _mm_set_pd (r.b1, l.b1);
        s[k].b2 = _mm_set_pd (r.b2, l.b2);
        s[k].a1 = _mm_set_pd (r.a1, l.a1);
        s[k].a2 = _mm_set_pd (r.a2, l.a2);
        feedZero[k] = _mm_set1_pd (routing.plusZero[k] ? 0.0 : -0.0);
    }
    const __m128d outputZero = _mm_set1_pd (routing.outputPlusZero ? 0.0 : -0.0);
    const __m128d sign = _mm_set1_pd (-0.0);
    const __m128d smallestKept = _mm_set1_pd (kDenormalFlushThreshold);
    const __m128d largest = _mm_set1_pd (std::numeric_limits<double>::max());
    const __m128d zero = _mm_setzero_pd();
    const __m128d allKept = _mm_castsi128_pd (_mm_set1_epi32 (-1));

    const auto loadMemories = [&] {
        for (std::size_t k = 0; k < Stages; ++k)
        {
            const auto& l = *filters[k].left;
            const auto& r = *filters[k].right;
            s[k].x1 = _mm_set_pd (r.x1, l.x1);
            s[k].x2 = _mm_set_pd (r.x2, l.x2);
            s[k].y1 = _mm_set_pd (r.y1, l.y1);
            s[k].y2 = _mm_set_pd (r.y2, l.y2);
        }
    };
    const auto storeMemories = [&] {
        for (std::size_t k = 0; k < Stages; ++k)
        {
            auto& l = *filters[k].left;
            auto& r = *filters[k].right;
            _mm_storel_pd (&l.x1, s[k].x1);
            _mm_storeh_pd (&r.x1, s[k].x1);
            _mm_storel_pd (&l.x2, s[k].x2);
            _mm_storeh_pd (&r.x2, s[k].x2);
            _mm_storel_pd (&l.y1, s[k].y1);
            _mm_storeh_pd (&r.y1, s[k].y1);
            _mm_storel_pd (&l.y2, s[k].y2);
            _mm_storeh_pd (&r.y2, s[k].y2);
        }
    };
    // Sample i through every stage in the lanes: the stage inputs, and each stage's output in
    // signal[k + 1].
    const auto stepLanes = [&] (int i, __m128d (&input)[Stages], __m128d (&signal)[Stages + 1]) {
        signal[0] = _mm_set_pd (right[i], left[i]);
        for (std::size_t k = 0; k < Stages; ++k)
        {
            __m128d x = signal[k];
            if constexpr (Routed)
                x = _mm_add_pd (signal[(std::size_t) routing.from[k]], feedZero[k]);
            input[k] = x;
            __m128d y = _mm_mul_pd (s[k].b0, x);
            y = _mm_add_pd (y, _mm_mul_pd (s[k].b1, s[k].x1));
            y = _mm_add_pd (y, _mm_mul_pd (s[k].b2, s[k].x2));
            y = _mm_sub_pd (y, _mm_mul_pd (s[k].a1, s[k].y1));
            y = _mm_sub_pd (y, _mm_mul_pd (s[k].a2, s[k].y2));
            signal[k + 1] = y;
        }
    };
    const auto moveOn = [&] (const __m128d (&input)[Stages], const __m128d (&signal)[Stages + 1]) {
        for (std::size_t k = 0; k < Stages; ++k)
        {
            s[k].x2 = s[k].x1;
            s[k].x1 = input[k];
            s[k].y2 = s[k].y1;
            s[k].y1 = signal[k + 1];
        }
        __m128d out = signal[Stages];
        if constexpr (Routed)
            out = _mm_add_pd (signal[(std::size_t) routing.outputFrom], outputZero);
        return out;
    };

    // Samples [i, end) checked one by one: a sample whose result one stage would flush or drop goes
    // through the filters' own steps.
    const auto runChecked = [&] (int i, int end) {
        while (i < end)
        {
            loadMemories();
            for (; i < end; ++i)
            {
                __m128d input[Stages];
                __m128d signal[Stages + 1];
                stepLanes (i, input, signal);
                // Kept as it is: 0, or a finite magnitude no smaller than the flush threshold.
                __m128d kept = allKept;
                for (std::size_t k = 0; k < Stages; ++k)
                {
                    const __m128d magnitude = _mm_andnot_pd (sign, signal[k + 1]);
                    kept = _mm_and_pd (kept, _mm_or_pd (_mm_and_pd (_mm_cmpge_pd (magnitude, smallestKept),
                                                                    _mm_cmple_pd (magnitude, largest)),
                                                        _mm_cmpeq_pd (magnitude, zero)));
                }
                if (_mm_movemask_pd (kept) != 3)
                    break;
                const __m128d out = moveOn (input, signal);
                _mm_storel_pd (left + i, out);
                _mm_storeh_pd (right + i, out);
            }
            storeMemories();
            if (i < end)
            {
                stepAlone (i);
                ++i;
            }
        }
    };

    // Chunks go first on trust, into a scratch run, with only a cheap test of all their results:
    // the smallest magnitude that is not 0 (as an integer one below its bits, a 0 wraps to a NaN,
    // which the minimum passes over) and each stage's sum of magnitudes (a NaN, an infinity or an
    // overflow makes it no longer finite). A chunk that fails the test is taken again from the
    // filters' memories, checked sample by sample. Where the processor reads subnormal inputs as
    // 0, the test only fails more often.
    std::uint64_t smallestKeptBits;
    const double threshold = kDenormalFlushThreshold;
    std::memcpy (&smallestKeptBits, &threshold, sizeof (smallestKeptBits));
    const __m128i oneBit = _mm_set1_epi64x (1);
    constexpr int kChunk = 32;
    alignas (16) std::array<double, kChunk> outLeft, outRight;
    for (int start = 0; start < n; start += kChunk)
    {
        const int end = std::min (n, start + kChunk);
        loadMemories();
        __m128d smallest = _mm_set1_pd (std::numeric_limits<double>::infinity());
        __m128d totals[Stages];
        for (auto& total : totals)
            total = zero;
        for (int i = start; i < end; ++i)
        {
            __m128d input[Stages];
            __m128d signal[Stages + 1];
            stepLanes (i, input, signal);
            for (std::size_t k = 0; k < Stages; ++k)
            {
                const __m128d magnitude = _mm_andnot_pd (sign, signal[k + 1]);
                smallest = _mm_min_pd (_mm_castsi128_pd (_mm_sub_epi64 (_mm_castpd_si128 (magnitude), oneBit)), smallest);
                totals[k] = _mm_add_pd (totals[k], magnitude);
            }
            const __m128d out = moveOn (input, signal);
            _mm_storel_pd (outLeft.data() + (i - start), out);
            _mm_storeh_pd (outRight.data() + (i - start), out);
        }

        __m128d finite = allKept;
        for (std::size_t k = 0; k < Stages; ++k)
            finite = _mm_and_pd (finite, _mm_cmple_pd (totals[k], largest));
        alignas (16) std::uint64_t smallestBits[2];
        _mm_store_si128 (reinterpret_cast<__m128i*> (smallestBits), _mm_castpd_si128 (smallest));
        if (_mm_movemask_pd (finite) == 3 && smallestBits[0] >= smallestKeptBits - 1 && smallestBits[1] >= smallestKeptBits - 1)
        {
            storeMemories();
            std::copy (outLeft.begin(), outLeft.begin() + (end - start), left + start);
            std::copy (outRight.begin(), outRight.begin() + (end - start), right + start);
        }
        else
            runChecked (start, end);
    }
#else
    for (int i = 0; i < n; ++i)
        stepAlone (i);
#endif
}

template <std::size_t Stages>
std::array<StereoBiquadStage, Stages> stagesOf (const std::array<FilterRBJStereo*, Stages>& filters) noexcept
{
    std::array<StereoBiquadStage, Stages> stages;
    for (std::size_t k = 0; k < Stages; ++k)
        stages[k] = StereoBiquadStage::of (*filters[k]);
    return stages;
}
} // namespace Detail

/** Runs n stereo samples in place through the filters in series, each taking the one before's
    output: the same as n turns of every filter's own process in
    order. Each channel's arithmetic is the filter's own, in the same order, so every sample comes
    out bit for bit as the filters give it; the memories stay in registers for the whole run and the
    stages of one sample overlap those of the next. A sample one stage would flush or drop
    (subnormal, infinite, NaN) goes through the filters' own steps. */
template <std::size_t Stages>
inline void runStereoBiquadSeries (const std::array<StereoBiquadStage, Stages>& stages, double* left, double* right, int n) noexcept
{
    Detail::runStereoBiquads<false> (stages, left, right, n, StereoBiquadRouting<Stages>::inSeries());
}

template <std::size_t Stages>
inline void runStereoBiquadSeries (const std::array<FilterRBJStereo*, Stages>& filters, double* left, double* right, int n) noexcept
{
    runStereoBiquadSeries<Stages> (Detail::stagesOf (filters), left, right, n);
}

// The same with each stage fed as the routing says.
template <std::size_t Stages>
inline void runStereoBiquadSeries (const std::array<FilterRBJStereo*, Stages>& filters, double* left, double* right, int n,
                                   const StereoBiquadRouting<Stages>& routing) noexcept
{
    Detail::runStereoBiquads<true> (Detail::stagesOf (filters), left, right, n, routing);
}
} // namespace AudioDev::FilterIIR
