#pragma once
// A sine for slow modulation: a fixed polynomial instead of the C library's call, exact to within
// a few units in the last place of 1, and the same on every processor.

namespace AudioDev::Osc
{
// For a phase in [0, 2pi) (a little outside still works): sin(x) = -sin(x - pi), folded into
// [-pi/2, pi/2] by sin(t) = sin(pi - t), where the odd Taylor series to x^19 is below 3e-16 off.
// No branch, so loops over several phases vectorise.
inline double sineOfWrappedPhase (double x)
{
    constexpr double pi = 3.14159265358979323846;
    const double t = x - pi;
    const double a = t < 0.0 ? -t : t;
    const double folded = a < pi - a ? a : pi - a;
    const double u = t < 0.0 ? folded : -folded; // carries the minus sign of sin(x) = -sin(t)
    const double u2 = u * u;
    // 1/n! for the odd n from 19 down to 3, alternating in sign.
    double p = -1.0 / 121645100408832000.0;
    p = p * u2 + 1.0 / 355687428096000.0;
    p = p * u2 - 1.0 / 1307674368000.0;
    p = p * u2 + 1.0 / 6227020800.0;
    p = p * u2 - 1.0 / 39916800.0;
    p = p * u2 + 1.0 / 362880.0;
    p = p * u2 - 1.0 / 5040.0;
    p = p * u2 + 1.0 / 120.0;
    p = p * u2 - 1.0 / 6.0;
    return u + u * u2 * p;
}
} // namespace AudioDev::Osc
