#pragma once
// Where a loop phase falls among the sequencer's steps: the skew warp, its inverse, and the cell
// the warped phase lands in. Plain C++, no state beyond the skew.

#include <cmath>
#include <limits>

namespace StepTiming
{
constexpr int kMaxSteps = 16;
constexpr int kResetCells = 16;      // a Reset loop always holds sixteen cells
constexpr double kSkewOctaves = 2.5; // full skew raises the phase to the power 2^2.5

/** The skew as a pair of power curves: a positive amount stretches the early steps, a negative
    one the late steps. The exponents are kept so the per-sample warp costs one power. */
class Skew
{
public:
    void set (double newAmount) noexcept
    {
        amount = newAmount;
        exponent = std::exp2 (kSkewOctaves * std::fabs (amount));
        inverseExponent = std::exp2 (-kSkewOctaves * std::fabs (amount));
    }

    double getAmount() const noexcept { return amount; }

    // Amounts this small give exponents of exactly 1.
    bool isStraight() const noexcept { return std::fabs (amount) <= std::numeric_limits<double>::min(); }

    /** Loop phase to warped phase. A phase below 0 (a host position before the song start) gives
        NaN for a positive skew; callers map that to the first cell. */
    double warp (double phase) const noexcept { return bend (phase, exponent); }

    /** Warped phase back to loop phase. */
    double unwarp (double warped) const noexcept { return bend (warped, inverseExponent); }

private:
    // A positive skew bends from the loop's start, a negative one from its end.
    double bend (double x, double power) const noexcept
    {
        if (isStraight())
            return x;
        if (amount > 0.0)
            return std::pow (x, power);
        return 1.0 - std::pow (1.0 - x, power);
    }

    double amount = 0.0;
    double exponent = 1.0;
    double inverseExponent = 1.0;
};

/** floor(scaled) limited to 0 .. count - 1. Tested before the conversion to int, so NaN, negative
    and huge values are defined: NaN and negatives give 0. */
inline int cellIndex (double scaled, int count) noexcept
{
    if (! (scaled > 0.0))
        return 0;
    if (scaled >= (double) (count - 1))
        return count - 1;
    return (int) scaled;
}

/** Where a warped phase falls: its cell of the loop (a sixteenth in Reset mode, else a step) and
    the step that cell plays. */
struct StepCell
{
    int cell = 0;
    int step = 0;
};

inline StepCell locate (double warped, int stepCount, bool reset) noexcept
{
    const int cells = reset ? kResetCells : stepCount;
    const int cell = cellIndex (cells * warped, cells);
    return { cell, reset ? cell % stepCount : cell };
}

/** A cell's edges in warped units. */
struct Span
{
    double start = 0.0;
    double end = 0.0;

    bool operator== (const Span& o) const noexcept { return start == o.start && end == o.end; }
};

/** The edges of a located cell. Step widths are single precision, as the trim's sub-steps are cut
    from them. */
inline Span warpedSpan (StepCell c, int stepCount, bool reset) noexcept
{
    if (reset)
        return { c.cell / (double) kResetCells, (c.cell + 1) / (double) kResetCells };
    const float width = 1.0f / (float) stepCount;
    return { (double) ((float) c.cell * width), (double) ((float) (c.cell + 1) * width) };
}
} // namespace StepTiming
