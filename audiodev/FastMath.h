#pragma once
// Exponential, logarithm and tanh in plain arithmetic, for per-sample paths where the C
// library's versions cost more than the rest of the unit. Accurate to a few parts in 1e15
// over the documented ranges, and the same on every x86-64 (no library dispatch on CPU features).
// Each function also takes two lanes at once, with each lane's result exactly the single one.

#include "audiodev/TwoLanes.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace AudioDev::FastMath
{
namespace Detail
{
constexpr double kLog2e = 1.4426950408889634;
// ln 2 in two parts: n * kLn2Hi is exact for |n| < 2^20, so the reduction loses nothing.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kSqrt2 = 1.4142135623730951;
// Beyond this, exp overflows or goes subnormal; the argument is held inside.
constexpr double kExpLimit = 708.0;
constexpr std::uint64_t kMantissaBits = 0x000fffffffffffffULL;
constexpr std::uint64_t kOneBits = 0x3ff0000000000000ULL;

inline double fromBits (std::uint64_t bits)
{
    double d;
    std::memcpy (&d, &bits, sizeof d);
    return d;
}

inline std::uint64_t toBits (double d)
{
    std::uint64_t bits;
    std::memcpy (&bits, &d, sizeof bits);
    return bits;
}

// z = n ln 2 + r with n the nearest integer and |r| <= ln 2 / 2 (a hair more after rounding);
// scale = 2^n.
template <typename Value>
struct Reduced
{
    Value scale;
    Value r;
};

inline Reduced<double> reduce (double z)
{
    z = z < -kExpLimit ? -kExpLimit : (z > kExpLimit ? kExpLimit : z);
    const double t = z * kLog2e;
    const int n = (int) (t + (t >= 0.0 ? 0.5 : -0.5));
    const double nd = (double) n;
    return { fromBits ((std::uint64_t) (n + 1023) << 52), (z - nd * kLn2Hi) - nd * kLn2Lo };
}

// x = 2^exponent * m with m in [sqrt 0.5, sqrt 2), for a positive, normal, finite x.
template <typename Value>
struct Split
{
    Value exponent;
    Value m;
};

inline Split<double> splitExponent (double x)
{
    const std::uint64_t bits = toBits (x);
    int exponent = (int) ((bits >> 52) & 0x7ff) - 1023;
    double m = fromBits ((bits & kMantissaBits) | kOneBits); // 1 <= m < 2
    if (m > kSqrt2)
    {
        m *= 0.5;
        ++exponent;
    }
    return { (double) exponent, m };
}

#if defined(__SSE2__)
inline Reduced<TwoLanes> reduce (TwoLanes z)
{
    z = z.below (kExpLimit).above (-kExpLimit);
    const TwoLanes t = z * kLog2e;
    const __m128i n = _mm_cvttpd_epi32 ((t + TwoLanes::all (0.5).withSignOf (t)).v);
    const TwoLanes nd { _mm_cvtepi32_pd (n) };
    const __m128i biased = _mm_unpacklo_epi32 (_mm_add_epi32 (n, _mm_set1_epi32 (1023)), _mm_setzero_si128());
    return { { _mm_castsi128_pd (_mm_slli_epi64 (biased, 52)) }, (z - nd * kLn2Hi) - nd * kLn2Lo };
}

inline Split<TwoLanes> splitExponent (TwoLanes x)
{
    const __m128i bits = _mm_castpd_si128 (x.v);
    // The biased exponent as the low bits of 2^52's mantissa, read back as a double.
    const __m128i biased = _mm_or_si128 (_mm_srli_epi64 (bits, 52), _mm_set1_epi64x ((long long) 0x4330000000000000LL));
    TwoLanes exponent = TwoLanes { _mm_castsi128_pd (biased) } - 4503599627370496.0 - 1023.0;
    const TwoLanes m { _mm_castsi128_pd (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi64x ((long long) kMantissaBits)),
                                                       _mm_set1_epi64x ((long long) kOneBits))) };
    const __m128d high = _mm_cmpgt_pd (m.v, _mm_set1_pd (kSqrt2));
    const TwoLanes halved = m * 0.5;
    exponent = exponent + TwoLanes { _mm_and_pd (high, _mm_set1_pd (1.0)) };
    return { exponent, { _mm_or_pd (_mm_and_pd (high, halved.v), _mm_andnot_pd (high, m.v)) } };
}
#endif

// e^r - 1 for |r| <= 0.35: Taylor terms to r^12, the first omitted one below 2e-16 of the result.
// Evaluated in pairs of powers (Estrin's scheme): a short chain of dependent steps, not twelve.
template <typename Value>
Value expm1Reduced (Value r)
{
    const Value r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    const Value low = (1.0 + 0.5 * r) + r2 * (1.0 / 6.0 + r * (1.0 / 24.0));
    const Value middle = (1.0 / 120.0 + r * (1.0 / 720.0)) + r2 * (1.0 / 5040.0 + r * (1.0 / 40320.0));
    const Value high = (1.0 / 362880.0 + r * (1.0 / 3628800.0)) + r2 * (1.0 / 39916800.0 + r * (1.0 / 479001600.0));
    return r * (low + r4 * middle + r8 * high);
}

// 2 atanh (s) / s = 2 (1 + s^2/3 + s^4/5 + ...) for |s| <= 0.172, terms to s^18, in Estrin's scheme.
template <typename Value>
Value twoAtanhOver (Value s)
{
    const Value t = s * s, t2 = t * t, t4 = t2 * t2, t8 = t4 * t4;
    const Value low = (1.0 + t * (1.0 / 3.0)) + t2 * (1.0 / 5.0 + t * (1.0 / 7.0));
    const Value middle = (1.0 / 9.0 + t * (1.0 / 11.0)) + t2 * (1.0 / 13.0 + t * (1.0 / 15.0));
    const Value high = 1.0 / 17.0 + t * (1.0 / 19.0);
    return 2.0 * (low + t4 * middle + t8 * high);
}

template <typename Value>
Value exp (Value z)
{
    const auto [scale, r] = reduce (z);
    return scale * (1.0 + expm1Reduced (r));
}

template <typename Value>
Value expm1 (Value z)
{
    const auto [scale, r] = reduce (z);
    return scale * expm1Reduced (r) + (scale - 1.0);
}

template <typename Value>
Value tanh (Value x, Value magnitude)
{
    // Beyond 20 the tanh rounds to 1 in double precision (so does NaN, here).
    const Value u = magnitude < 20.0 ? magnitude : 20.0;
    const Value e = expm1 (2.0 * u);
    return std::copysign (e / (e + 2.0), x);
}

template <typename Value>
Value log2 (Value x)
{
    // ln m = 2 atanh (s) with s = (m - 1) / (m + 1), |s| <= 0.172.
    const auto [exponent, m] = splitExponent (x);
    const Value s = (m - 1.0) / (m + 1.0);
    return exponent + kLog2e * s * twoAtanhOver (s);
}

#if defined(__SSE2__)
template <>
inline TwoLanes tanh (TwoLanes x, TwoLanes magnitude)
{
    const TwoLanes e = expm1 (2.0 * magnitude.below (20.0));
    return (e / (e + 2.0)).withSignOf (x);
}
#endif
} // namespace Detail

// e^z for finite z; below -708 and above 708 the result is that of +-708.
inline double exp (double z) { return Detail::exp (z); }

// e^z - 1 for finite z, without the cancellation of exp (z) - 1 near 0; same limits as exp.
inline double expm1 (double z) { return Detail::expm1 (z); }

// 10^x for finite x with |x| below 307.
inline double pow10 (double x) { return exp (x * 2.302585092994046); }

// Hyperbolic tangent of any x, infinities included (NaN gives 1 with x's sign).
inline double tanh (double x) { return Detail::tanh (x, std::fabs (x)); }

// Base-2 logarithm of a positive, normal, finite x (1e-307 up to the largest double).
inline double log2 (double x) { return Detail::log2 (x); }

// 20 log10 (x) for the same x as log2.
inline double decibels (double x) { return 6.020599913279624 * log2 (x); }

#if defined(__SSE2__)
inline TwoLanes exp (TwoLanes z) { return Detail::exp (z); }
inline TwoLanes tanh (TwoLanes x) { return Detail::tanh (x, x.magnitude()); }
inline TwoLanes log2 (TwoLanes x) { return Detail::log2 (x); }
#else
inline TwoLanes exp (TwoLanes z) { return TwoLanes::of (exp (z.left()), exp (z.right())); }
inline TwoLanes tanh (TwoLanes x) { return TwoLanes::of (tanh (x.left()), tanh (x.right())); }
inline TwoLanes log2 (TwoLanes x) { return TwoLanes::of (log2 (x.left()), log2 (x.right())); }
#endif
inline TwoLanes decibels (TwoLanes x) { return 6.020599913279624 * log2 (x); }
} // namespace AudioDev::FastMath
