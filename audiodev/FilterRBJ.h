#pragma once
// Mono and stereo biquad filters designed by BiquadRBJ.

#include "audiodev/BiquadSection.h"

namespace AudioDev::FilterIIR
{
// The settings a coefficient set was designed from.
struct RBJDesignInputs
{
    double sampleRate = 0.0, frequency = 0.0, q = 0.0, gainDb = 0.0;
    int type = 0;
    bool valid = false;

    bool operator== (const RBJDesignInputs& o) const
    {
        return valid && o.valid && sampleRate == o.sampleRate && frequency == o.frequency && q == o.q
               && gainDb == o.gainDb && type == o.type;
    }
};

// Settings and setters shared by the mono and the stereo filter. Owners call the setters
// often, so a recomputation whose settings have not moved since the last design does
// nothing. Non-finite values and sample rates of 0 or below are ignored: settings and
// coefficients stay as they were.
template <typename Filter>
struct RBJFilterBase
{
    double sampleRate = 44100.0;
    double frequency = 1000.0;
    double q = 0.5;
    double gainDb = 0.0;
    int type = BiquadRBJ::lowPass;
    RBJDesignInputs lastDesign; // settings of the coefficients in use; none until the first design

    void init (double newSampleRate)
    {
        if (std::isfinite (newSampleRate) && newSampleRate > 0.0)
            sampleRate = newSampleRate;
        self().clearMemories();
        frequency = BiquadRBJ::limitBelowNyquist (frequency, sampleRate);
        lastDesign.valid = false;
        recompute();
    }

    // Memories stay, so a change while audio runs continues from the current state.
    // Each setter may be given a filter already designed with the same settings,
    // whose coefficients are then copied instead of computed again (a cascade's stages).
    void setFrequency (double hz, const Filter* designed = nullptr)
    {
        if (! std::isfinite (hz))
            return;
        frequency = BiquadRBJ::limitBelowNyquist (hz, sampleRate);
        recompute (designed);
    }

    void setQ (double newQ, const Filter* designed = nullptr)
    {
        if (! std::isfinite (newQ))
            return;
        q = newQ;
        recompute (designed);
    }

    void setGain (double newGainDb, const Filter* designed = nullptr)
    {
        if (! std::isfinite (newGainDb))
            return;
        gainDb = newGainDb;
        recompute (designed);
    }

    void setType (int newType, const Filter* designed = nullptr)
    {
        type = newType;
        recompute (designed);
    }

    // Designs from the stored settings, including ones written directly into the fields.
    void recompute (const Filter* designed = nullptr)
    {
        const RBJDesignInputs inputs = currentInputs();
        if (inputs == lastDesign)
            return;
        if (designed != nullptr && inputs == designed->lastDesign)
            self().applyCoefficients (designed->coefficients());
        else
            self().applyCoefficients (BiquadRBJ::calcCoeffs (type, frequency, q, gainDb, sampleRate));
        lastDesign = inputs;
    }

    // For owners that design themselves; the next recomputation then designs again.
    void setCoefficients (const BiquadCoefficients& k)
    {
        self().applyCoefficients (k);
        lastDesign.valid = false;
    }

private:
    Filter& self() { return static_cast<Filter&> (*this); }

    RBJDesignInputs currentInputs() const { return { sampleRate, frequency, q, gainDb, type, true }; }
};

struct FilterRBJ : RBJFilterBase<FilterRBJ>
{
    BiquadChannel channel;

    void process (double& x) { x = channel.process (x); }

    const BiquadCoefficients& coefficients() const { return channel.coeffs; }
    void applyCoefficients (const BiquadCoefficients& k) { channel.coeffs = k; }
    void clearMemories() { channel.clear(); }
};

// Both channels always carry the same coefficients.
struct FilterRBJStereo : RBJFilterBase<FilterRBJStereo>
{
    BiquadChannel left;
    BiquadChannel right;

    void process (double& l, double& r)
    {
        l = left.process (l);
        r = right.process (r);
    }

    const BiquadCoefficients& coefficients() const { return left.coeffs; }
    void applyCoefficients (const BiquadCoefficients& k) { left.coeffs = right.coeffs = k; }
    void clearMemories()
    {
        left.clear();
        right.clear();
    }
};
} // namespace AudioDev::FilterIIR
