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
    friend TwoLanes operator/ (TwoLanes a, TwoLanes b) { return { _mm_div_pd (a.v, b.v) }; }
    TwoLanes operator-() const { return { _mm_xor_pd (v, _mm_set1_pd (-0.0)) }; }

    static TwoLanes all (double x) { return { _mm_set1_pd (x) }; }
    TwoLanes magnitude() const { return { _mm_andnot_pd (_mm_set1_pd (-0.0), v) }; }
    // Each lane's value below the limit, else the limit (as x < limit ? x : limit).
    TwoLanes below (double limit) const { return { _mm_min_pd (v, _mm_set1_pd (limit)) }; }
    // Each lane's value above the limit, else the limit (as x > limit ? x : limit).
    TwoLanes above (double limit) const { return { _mm_max_pd (v, _mm_set1_pd (limit)) }; }
    // Each lane's magnitude with the sign of that lane of `sign`.
    TwoLanes withSignOf (TwoLanes sign) const
    {
        const __m128d signBit = _mm_set1_pd (-0.0);
        return { _mm_or_pd (_mm_andnot_pd (signBit, v), _mm_and_pd (signBit, sign.v)) };
    }
    bool bothAtLeast (double x) const { return _mm_movemask_pd (_mm_cmpge_pd (v, _mm_set1_pd (x))) == 3; }
    bool bothBelow (double x) const { return _mm_movemask_pd (_mm_cmplt_pd (v, _mm_set1_pd (x))) == 3; }
    bool noneEqual (double x) const { return _mm_movemask_pd (_mm_cmpeq_pd (v, _mm_set1_pd (x))) == 0; }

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
    friend TwoLanes operator/ (TwoLanes a, TwoLanes b) { return { a.l / b.l, a.r / b.r }; }
    TwoLanes operator-() const { return { -l, -r }; }

    static TwoLanes all (double x) { return { x, x }; }
    TwoLanes magnitude() const { return { std::fabs (l), std::fabs (r) }; }
    TwoLanes below (double limit) const { return { l < limit ? l : limit, r < limit ? r : limit }; }
    TwoLanes above (double limit) const { return { l > limit ? l : limit, r > limit ? r : limit }; }
    TwoLanes withSignOf (TwoLanes sign) const { return { std::copysign (l, sign.l), std::copysign (r, sign.r) }; }
    bool bothAtLeast (double x) const { return l >= x && r >= x; }
    bool bothBelow (double x) const { return l < x && r < x; }
    bool noneEqual (double x) const { return l != x && r != x; }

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
// A double works with both lanes alike.
inline TwoLanes operator+ (double a, TwoLanes b) { return TwoLanes::all (a) + b; }
inline TwoLanes operator+ (TwoLanes a, double b) { return a + TwoLanes::all (b); }
inline TwoLanes operator- (double a, TwoLanes b) { return TwoLanes::all (a) - b; }
inline TwoLanes operator- (TwoLanes a, double b) { return a - TwoLanes::all (b); }
inline TwoLanes operator* (double a, TwoLanes b) { return TwoLanes::all (a) * b; }
inline TwoLanes operator* (TwoLanes a, double b) { return a * TwoLanes::all (b); }
} // namespace AudioDev
