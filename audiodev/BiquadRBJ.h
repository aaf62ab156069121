#pragma once
// Cookbook biquad designer whose quality argument is an inverse bandwidth in octaves.

#include <cmath>

namespace AudioDev::FilterIIR
{
constexpr double kTwoPi = 6.28318530718;

// a0 is the unnormalised denominator constant, kept for inspection only;
// the other five are already divided by it.
struct BiquadCoefficients
{
    double a0 = 0.0, a1 = 0.0, a2 = 0.0, b0 = 0.0, b1 = 0.0, b2 = 0.0;

    static constexpr BiquadCoefficients passThrough() { return { 1.0, 0.0, 0.0, 1.0, 0.0, 0.0 }; }
};

inline bool operator== (const BiquadCoefficients& x, const BiquadCoefficients& y)
{
    return x.a0 == y.a0 && x.a1 == y.a1 && x.a2 == y.a2 && x.b0 == y.b0 && x.b1 == y.b1 && x.b2 == y.b2;
}

struct BiquadRBJ
{
    enum Type
    {
        peaking = 0,
        lowShelf = 1,
        highShelf = 2,
        lowPass = 3,
        highPass = 4,
        bandPass0dB = 5
        // any other number: band-pass with constant skirt gain
    };

    // ln 2 / 2 rounded to single precision, widened back: the rounding is part of the sound.
    static constexpr double kHalfLn2 = 0.3465735912322998;

    // Held just below Nyquist: at or above it a section turns unstable.
    static double limitBelowNyquist (double frequency, double sampleRate)
    {
        return frequency >= sampleRate * 0.5 ? sampleRate * 0.5 - 1.0 : frequency;
    }

    // Inputs it cannot design for (non-finite values, a rate of 0 or below, a negative
    // frequency, q of 0 or below, or a result that overflows) give the pass-through set,
    // so no NaN coefficient can reach a section.
    static BiquadCoefficients calcCoeffs (int type, double frequency, double q, double gainDb, double sampleRate)
    {
        if (! (std::isfinite (sampleRate) && sampleRate > 0.0 && std::isfinite (frequency) && std::isfinite (q)
               && q > 0.0 && std::isfinite (gainDb)))
            return BiquadCoefficients::passThrough();

        frequency = limitBelowNyquist (frequency, sampleRate);
        if (frequency < 0.0)
            return BiquadCoefficients::passThrough();

        const BiquadCoefficients result = design (type, frequency, q, gainDb, sampleRate);
        return isFinite (result) ? result : BiquadCoefficients::passThrough();
    }

private:
    static BiquadCoefficients design (int type, double frequency, double q, double gainDb, double sampleRate)
    {
        const double w0 = kTwoPi * frequency / sampleRate;
        const double s = std::sin (w0);
        const double c = std::cos (w0);

        if (type == lowShelf || type == highShelf)
            return designShelf (type == lowShelf, s, c, q, gainDb);

        const double qr = 1.0 / (2.0 * std::sinh (kHalfLn2 / q));
        const double alpha = s / (2.0 * qr);
        const double a0 = 1.0 + alpha;

        if (type == peaking)
        {
            const double A = std::pow (10.0, gainDb / 40.0);
            return normalise (1.0 + alpha * A, -2.0 * c, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * c, 1.0 - alpha / A);
        }
        if (type == lowPass)
            return normalise ((1.0 - c) * 0.5, 1.0 - c, (1.0 - c) * 0.5, a0, -2.0 * c, 1.0 - alpha);
        if (type == highPass)
            return normalise ((1.0 + c) * 0.5, -(1.0 + c), (1.0 + c) * 0.5, a0, -2.0 * c, 1.0 - alpha);
        if (type == bandPass0dB)
            return normalise (alpha, 0.0, -alpha, a0, -2.0 * c, 1.0 - alpha);
        return normalise (qr * alpha, 0.0, -qr * alpha, a0, -2.0 * c, 1.0 - alpha);
    }

    // The quality argument 0.2..12 maps to a shelf slope of 0.3..1.5.
    static BiquadCoefficients designShelf (bool low, double s, double c, double q, double gainDb)
    {
        const double A = std::pow (10.0, gainDb / 40.0);
        const double slope = 0.3 + 1.2 * (q - 0.2) / 11.8;
        const double qs = 1.0 / (2.0 * std::sinh (kHalfLn2 / slope));
        const double alpha = s / (2.0 * qs);
        const double twoSqrtAAlpha = 2.0 * std::sqrt (A) * alpha;
        const double ap = A + 1.0;
        const double am = A - 1.0;

        if (low)
            return normalise (A * (ap - am * c + twoSqrtAAlpha), 2.0 * A * (am - ap * c), A * (ap - am * c - twoSqrtAAlpha),
                              ap + am * c + twoSqrtAAlpha, -2.0 * (am + ap * c), ap + am * c - twoSqrtAAlpha);
        return normalise (A * (ap + am * c + twoSqrtAAlpha), -2.0 * A * (am + ap * c), A * (ap + am * c - twoSqrtAAlpha),
                          ap - am * c + twoSqrtAAlpha, 2.0 * (am - ap * c), ap - am * c - twoSqrtAAlpha);
    }

    static BiquadCoefficients normalise (double b0, double b1, double b2, double a0, double a1, double a2)
    {
        return { a0, a1 / a0, a2 / a0, b0 / a0, b1 / a0, b2 / a0 };
    }

    static bool isFinite (const BiquadCoefficients& k)
    {
        return std::isfinite (k.a0) && std::isfinite (k.a1) && std::isfinite (k.a2) && std::isfinite (k.b0)
               && std::isfinite (k.b1) && std::isfinite (k.b2);
    }
};
} // namespace AudioDev::FilterIIR
