#pragma once
// Linkwitz-Riley crossover filter of selectable order.

#include "AudioDev/BiquadSection.h"

#include <array>
#include <cmath>

namespace AudioDev::FilterIIR
{
// Each channel runs 2^order second-order sections; every Butterworth section occurs
// twice, which squares the Butterworth response into the Linkwitz-Riley one.
// Owners write sampleRate, frequency, type and order and then call update.
struct FilterLWRStaticStereo
{
    enum Type
    {
        lowPass = 0,
        highPass = 1,
        allPass = 2 // first order
    };

    static constexpr int kMaxOrder = 3;
    static constexpr int kMaxSections = 1 << kMaxOrder;

    struct Section
    {
        double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };
    using Sections = std::array<Section, kMaxSections>;

    double sampleRate = 44100.0;
    double frequency = 1000.0;
    int type = lowPass;
    int order = 0; // 0: 12 dB/octave, 1: 24, 2: 48, 3: 96
    Sections leftSections;
    Sections rightSections;

    // Settings of the coefficients in use, so an update that changes nothing costs nothing.
    struct Design
    {
        double sampleRate = 0.0, frequency = 0.0;
        int type = -1, order = -1;
    };
    Design lastDesign;
    int activeSections = 1; // sections of the last design; process never runs past them

    // The frequency is held below half the sample rate for the design (the field keeps the
    // owner's value, so a later higher rate gets it back). Unknown types, orders outside 0..3,
    // rates of 0 or below and non-finite or non-positive frequencies leave every coefficient
    // as it was.
    void update()
    {
        if (type < lowPass || type > allPass || order < 0 || order > kMaxOrder
            || ! (std::isfinite (sampleRate) && sampleRate > 0.0)
            || ! (std::isfinite (frequency) && frequency > 0.0))
            return;
        const double hz = BiquadRBJ::limitBelowNyquist (frequency, sampleRate);
        if (! (hz > 0.0))
            return;
        if (lastDesign.sampleRate == sampleRate && lastDesign.frequency == frequency && lastDesign.type == type
            && lastDesign.order == order)
            return;

        activeSections = 1 << order;
        for (int i = 0; i < activeSections; ++i)
        {
            Section designed = designSection (hz, dampingDivisor (i));
            copyCoefficients (designed, leftSections[(size_t) i]);
            copyCoefficients (designed, rightSections[(size_t) i]);
        }
        lastDesign = { sampleRate, frequency, type, order };
    }

    void process (double& left, double& right)
    {
        for (int i = 0; i < activeSections; ++i)
        {
            Section& l = leftSections[(size_t) i];
            Section& r = rightSections[(size_t) i];
            left = runSection (left, l, l);
            right = runSection (right, r, r);
        }
    }

    // One channel alone, for owners that read only that channel's result.
    void processLeft (double& left) { processOne (leftSections, left); }
    void processRight (double& right) { processOne (rightSections, right); }

    void clearMemories()
    {
        for (auto& s : leftSections)
            clearMemory (s);
        for (auto& s : rightSections)
            clearMemory (s);
    }

private:
    void processOne (Sections& sections, double& x)
    {
        for (int i = 0; i < activeSections; ++i)
            x = runSection (x, sections[(size_t) i], sections[(size_t) i]);
    }

    // Twice the quality of each Butterworth section, in processing order.
    double dampingDivisor (int section) const
    {
        static constexpr double order1[] = { 1.4142135623730951 };
        static constexpr double order2[] = { 1.0823922002924056, 2.613125929753243 };
        static constexpr double order3[] = { 1.019591158208321, 1.2026897738701217, 1.7999524462730052,
                                             5.125830895485346 };
        const int pair = section / 2;
        switch (order)
        {
            case 1: return order1[pair];
            case 2: return order2[pair];
            case 3: return order3[pair];
            default: return 1.0;
        }
    }

    Section designSection (double hz, double damping) const
    {
        Section s;
        if (type == allPass)
        {
            const double t = std::tan (3.14159265359 * hz / sampleRate);
            const double g = (t - 1.0) / (t + 1.0);
            s.b0 = g;
            s.b1 = 1.0;
            s.a1 = g;
            return s;
        }

        const double w0 = kTwoPi * hz / sampleRate;
        const double c = std::cos (w0);
        const double sigma = std::sin (w0) / damping;
        const double beta = 0.5 * (1.0 - sigma) / (1.0 + sigma);
        const double gamma = 0.5 + beta;
        if (type == lowPass)
        {
            s.b0 = s.b2 = gamma * (1.0 - c) * 0.5;
            s.b1 = gamma * (1.0 - c);
        }
        else
        {
            s.b0 = s.b2 = gamma * (1.0 + c) * 0.5;
            s.b1 = -gamma * (1.0 + c);
        }
        s.a1 = -2.0 * gamma * c;
        s.a2 = 2.0 * beta;
        return s;
    }

    static void copyCoefficients (const Section& from, Section& to)
    {
        to.b0 = from.b0;
        to.b1 = from.b1;
        to.b2 = from.b2;
        to.a1 = from.a1;
        to.a2 = from.a2;
    }
};
} // namespace AudioDev::FilterIIR
