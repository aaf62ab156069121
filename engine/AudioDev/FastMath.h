#pragma once
// Exponential, logarithm and tanh in plain arithmetic, for per-sample paths where the C
// library's versions cost more than the rest of the unit. Accurate to a few parts in 1e15
// over the documented ranges, and the same on every x86-64 (no library dispatch on CPU features).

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

// 2^n for n in -1022 .. 1023.
inline double powerOfTwo (int n) { return fromBits ((std::uint64_t) (n + 1023) << 52); }

// z = n ln 2 + r with n the nearest integer and |r| <= ln 2 / 2 (a hair more after rounding).
struct Reduced
{
    int n;
    double r;
};

inline Reduced reduce (double z)
{
    z = z < -kExpLimit ? -kExpLimit : (z > kExpLimit ? kExpLimit : z);
    const double t = z * kLog2e;
    const int n = (int) (t + (t >= 0.0 ? 0.5 : -0.5));
    return { n, (z - n * kLn2Hi) - n * kLn2Lo };
}

// e^r - 1 for |r| <= 0.35: Taylor terms to r^12, the first omitted one below 2e-16 of the result.
// Evaluated in pairs of powers (Estrin's scheme): a short chain of dependent steps, not twelve.
inline double expm1Reduced (double r)
{
    const double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    const double low = (1.0 + 0.5 * r) + r2 * (1.0 / 6.0 + r * (1.0 / 24.0));
    const double middle = (1.0 / 120.0 + r * (1.0 / 720.0)) + r2 * (1.0 / 5040.0 + r * (1.0 / 40320.0));
    const double high = (1.0 / 362880.0 + r * (1.0 / 3628800.0)) + r2 * (1.0 / 39916800.0 + r * (1.0 / 479001600.0));
    return r * (low + r4 * middle + r8 * high);
}

// 2 atanh (s) / s = 2 (1 + s^2/3 + s^4/5 + ...) for |s| <= 0.172, terms to s^18, in Estrin's scheme.
inline double twoAtanhOver (double s)
{
    const double t = s * s, t2 = t * t, t4 = t2 * t2, t8 = t4 * t4;
    const double low = (1.0 + t * (1.0 / 3.0)) + t2 * (1.0 / 5.0 + t * (1.0 / 7.0));
    const double middle = (1.0 / 9.0 + t * (1.0 / 11.0)) + t2 * (1.0 / 13.0 + t * (1.0 / 15.0));
    const double high = 1.0 / 17.0 + t * (1.0 / 19.0);
    return 2.0 * (low + t4 * middle + t8 * high);
}
} // namespace Detail

// e^z for finite z; below -708 and above 708 the result is that of +-708.
inline double exp (double z)
{
    const auto [n, r] = Detail::reduce (z);
    return Detail::powerOfTwo (n) * (1.0 + Detail::expm1Reduced (r));
}

// e^z - 1 for finite z, without the cancellation of exp (z) - 1 near 0; same limits as exp.
inline double expm1 (double z)
{
    const auto [n, r] = Detail::reduce (z);
    const double scale = Detail::powerOfTwo (n);
    return scale * Detail::expm1Reduced (r) + (scale - 1.0);
}

// 10^x for finite x with |x| below 307.
inline double pow10 (double x) { return exp (x * 2.302585092994046); }

// Hyperbolic tangent of any x, infinities included (NaN gives 1 with x's sign).
inline double tanh (double x)
{
    // Beyond 20 the tanh rounds to 1 in double precision (so does NaN, here).
    const double magnitude = std::fabs (x);
    const double u = magnitude < 20.0 ? magnitude : 20.0;
    const double e = expm1 (2.0 * u);
    return std::copysign (e / (e + 2.0), x);
}

// Base-2 logarithm of a positive, normal, finite x (1e-307 up to the largest double).
inline double log2 (double x)
{
    const std::uint64_t bits = Detail::toBits (x);
    int exponent = (int) ((bits >> 52) & 0x7ff) - 1023;
    double m = Detail::fromBits ((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL); // 1 <= m < 2
    if (m > Detail::kSqrt2)
    {
        m *= 0.5;
        ++exponent;
    }
    // ln m = 2 atanh (s) with s = (m - 1) / (m + 1), |s| <= 0.172.
    const double s = (m - 1.0) / (m + 1.0);
    return (double) exponent + Detail::kLog2e * s * Detail::twoAtanhOver (s);
}

// 20 log10 (x) for the same x as log2.
inline double decibels (double x) { return 6.020599913279624 * log2 (x); }
} // namespace AudioDev::FastMath
