#pragma once
// Two doubles worked on together, left and right channel: one SSE2 register where the
// compiler has one (every x86-64), two plain doubles elsewhere. Each lane's arithmetic is
// exactly that of a plain double, so results do not depend on which form is built.

#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace AudioDev
{
struct TwoLanes
{
#if defined(__SSE2__)
    __m128d v;

    static TwoLanes of (double left, double right) { return { _mm_set_pd (right, left) }; }
    static TwoLanes load (const double* pair) { return { _mm_load_pd (pair) }; } // 16-byte aligned
    void store (double* pair) const { _mm_store_pd (pair, v); }
    double left() const { return _mm_cvtsd_f64 (v); }
    double right() const { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    friend TwoLanes operator+ (TwoLanes a, TwoLanes b) { return { _mm_add_pd (a.v, b.v) }; }
    friend TwoLanes operator- (TwoLanes a, TwoLanes b) { return { _mm_sub_pd (a.v, b.v) }; }
    friend TwoLanes operator* (TwoLanes a, TwoLanes b) { return { _mm_mul_pd (a.v, b.v) }; }
    TwoLanes operator-() const { return { _mm_xor_pd (v, _mm_set1_pd (-0.0)) }; }

    bool bothFinite() const
    {
        const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), v);
        return _mm_movemask_pd (_mm_cmple_pd (magnitude, _mm_set1_pd (std::numeric_limits<double>::max()))) == 3;
    }

    // Lanes of magnitude below the threshold become +0, except a zero, which keeps its sign.
    TwoLanes flushedBelow (double threshold) const
    {
        const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), v);
        const __m128d keep = _mm_or_pd (_mm_cmpge_pd (magnitude, _mm_set1_pd (threshold)),
                                        _mm_cmpeq_pd (magnitude, _mm_setzero_pd()));
        return { _mm_and_pd (v, keep) };
    }
#else
    double l, r;

    static TwoLanes of (double left, double right) { return { left, right }; }
    static TwoLanes load (const double* pair) { return { pair[0], pair[1] }; }
    void store (double* pair) const
    {
        pair[0] = l;
        pair[1] = r;
    }
    double left() const { return l; }
    double right() const { return r; }

    friend TwoLanes operator+ (TwoLanes a, TwoLanes b) { return { a.l + b.l, a.r + b.r }; }
    friend TwoLanes operator- (TwoLanes a, TwoLanes b) { return { a.l - b.l, a.r - b.r }; }
    friend TwoLanes operator* (TwoLanes a, TwoLanes b) { return { a.l * b.l, a.r * b.r }; }
    TwoLanes operator-() const { return { -l, -r }; }

    bool bothFinite() const { return std::isfinite (l) && std::isfinite (r); }

    TwoLanes flushedBelow (double threshold) const { return { flushed (l, threshold), flushed (r, threshold) }; }

private:
    static double flushed (double x, double threshold)
    {
        const double magnitude = std::fabs (x);
        return magnitude >= threshold || magnitude == 0.0 ? x : 0.0;
    }
#endif
};
} // namespace AudioDev
