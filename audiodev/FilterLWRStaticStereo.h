#pragma once
// Linkwitz-Riley crossover filter of selectable order.

#include "audiodev/BiquadSection.h"
#include "audiodev/TwoLanes.h"

#include <array>
#include <cmath>
#include <cstring>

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

    struct Coefficients
    {
        double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    // One second-order section of both channels, as pairs (index 0 left, 1 right) so both
    // run as two lanes: the coefficients, the same in both, then the memories.
    struct Section
    {
        alignas (16) double b0[2] {}, b1[2] {}, b2[2] {}, a1[2] {}, a2[2] {};
        alignas (16) double x1[2] {}, x2[2] {}, y1[2] {}, y2[2] {};
    };
    using Sections = std::array<Section, kMaxSections>;

    double sampleRate = 44100.0;
    double frequency = 1000.0;
    int type = lowPass;
    int order = 0; // 0: 12 dB/octave, 1: 24, 2: 48, 3: 96
    Sections sections;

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
            setCoefficients (sections[(size_t) i], designSection (hz, dampingDivisor (i)));
        lastDesign = { sampleRate, frequency, type, order };
    }

    // Both channels in step; each gets exactly what it gets alone.
    TwoLanes process (TwoLanes x)
    {
        if (activeSections == 2) // fourth order, the crossovers' usual: no loop to keep count of
            return runPair (runPair (x, sections[0]), sections[1]);
        for (int i = 0; i < activeSections; ++i)
            x = runPair (x, sections[(size_t) i]);
        return x;
    }

    void process (double& left, double& right)
    {
        const TwoLanes y = process (TwoLanes::of (left, right));
        left = y.left();
        right = y.right();
    }

    // One channel alone, for owners that read only that channel's result.
    void processLeft (double& left) { processOne (0, left); }
    void processRight (double& right) { processOne (1, right); }

    void clearMemories()
    {
        for (auto& s : sections)
            for (int lane = 0; lane < 2; ++lane)
                s.x1[lane] = s.x2[lane] = s.y1[lane] = s.y2[lane] = 0.0;
    }

    // True when every memory of the designed sections is exactly 0.
    bool memoriesAreZero() const
    {
        for (int i = 0; i < activeSections; ++i)
        {
            const Section& s = sections[(size_t) i];
            for (int lane = 0; lane < 2; ++lane)
                if (s.x1[lane] != 0.0 || s.x2[lane] != 0.0 || s.y1[lane] != 0.0 || s.y2[lane] != 0.0)
                    return false;
        }
        return true;
    }

    // A fourth-order design (two sections) over a run of frames, its coefficients and memories
    // held as values between frames. Each step is exactly process's as long as no lane goes
    // infinite or NaN; once one has, the memories stay so (finite() is false at the end), and
    // the owner runs the frames again through process. The first section's input memories are
    // the owner's, so filters fed the same signal keep one pair of them.
    // Memories come in pairs whose roles swap from frame to frame, so a step writes its result
    // over the older value and nothing is copied: step<0> and step<1> take turns, and after an
    // odd count of steps swapRoles puts the pair back in order.
    class FourthOrderRun
    {
    public:
        using Pair = TwoLanes[2];

        // Whether the filter is of fourth order with its memories linked as process leaves them
        // (the second section's inputs are the first one's outputs).
        static bool fits (const FilterLWRStaticStereo& f)
        {
            return f.activeSections == 2 && samePair (f.sections[1].x1, f.sections[0].y1)
                && samePair (f.sections[1].x2, f.sections[0].y2);
        }

        static bool samePair (const double (&a)[2], const double (&b)[2]) { return std::memcmp (a, b, sizeof (a)) == 0; }

        // The newest of a pair of memories before step<P>, and the one before it.
        template <int P>
        static TwoLanes newest (const Pair& m)
        {
            return m[P];
        }
        template <int P>
        static TwoLanes older (const Pair& m)
        {
            return m[1 - P];
        }
        // The pair after step<P>: v becomes the newest.
        template <int P>
        static void push (Pair& m, TwoLanes v)
        {
            m[1 - P] = v;
        }
        static void swapRoles (Pair& m)
        {
            const TwoLanes v = m[0];
            m[0] = m[1];
            m[1] = v;
        }
        static void load (Pair& m, const double (&newer)[2], const double (&old)[2])
        {
            m[0] = TwoLanes::load (newer);
            m[1] = TwoLanes::load (old);
        }

        explicit FourthOrderRun (const FilterLWRStaticStereo& f) : first (f.sections[0]), second (f.sections[1])
        {
            load (firstOut, f.sections[0].y1, f.sections[0].y2);
            load (out, f.sections[1].y1, f.sections[1].y2);
        }

        // One frame of input x, whose memories are `in`.
        template <int P>
        TwoLanes step (TwoLanes x, const Pair& in)
        {
            const TwoLanes mid = flushedKeepingNaN (
                first.output (x, newest<P> (in), older<P> (in), newest<P> (firstOut), older<P> (firstOut)));
            const TwoLanes y =
                flushedKeepingNaN (second.output (mid, newest<P> (firstOut), older<P> (firstOut), newest<P> (out), older<P> (out)));
            push<P> (firstOut, mid);
            push<P> (out, y);
            return y;
        }

        // False once a step has gone infinite or NaN: a non-finite memory makes every later
        // result of its section non-finite too (any product with it is).
        bool finite() const
        {
            return firstOut[0].bothFinite() && firstOut[1].bothFinite() && out[0].bothFinite() && out[1].bothFinite();
        }

        void swapRoles()
        {
            swapRoles (firstOut);
            swapRoles (out);
        }

        // The memories back into the filter (in the order of step<0>), with `in` its input's.
        void storeInto (FilterLWRStaticStereo& f, const Pair& in) const
        {
            in[0].store (f.sections[0].x1);
            in[1].store (f.sections[0].x2);
            for (auto* pair : { &f.sections[0].y1, &f.sections[1].x1 })
                firstOut[0].store (*pair);
            for (auto* pair : { &f.sections[0].y2, &f.sections[1].x2 })
                firstOut[1].store (*pair);
            out[0].store (f.sections[1].y1);
            out[1].store (f.sections[1].y2);
        }

        // The filter's outputs as memories of a filter it feeds.
        const Pair& outputs() const { return out; }

    private:
        struct Coefficients
        {
            explicit Coefficients (const Section& s)
                : b0 (TwoLanes::load (s.b0)), b1 (TwoLanes::load (s.b1)), b2 (TwoLanes::load (s.b2)),
                  a1 (TwoLanes::load (s.a1)), a2 (TwoLanes::load (s.a2))
            {
            }

            TwoLanes output (TwoLanes x, TwoLanes x1, TwoLanes x2, TwoLanes y1, TwoLanes y2) const
            {
                return sectionOutput (x, b0, b1, b2, a1, a2, x1, x2, y1, y2);
            }

            TwoLanes b0, b1, b2, a1, a2;
        };

        // flushedBelow (kDenormalFlushThreshold) for finite values; a NaN stays NaN.
        static TwoLanes flushedKeepingNaN (TwoLanes y)
        {
#if defined(__SSE2__)
            const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), y.v);
            const __m128d keep = _mm_or_pd (_mm_cmpnlt_pd (magnitude, _mm_set1_pd (kDenormalFlushThreshold)),
                                            _mm_cmpeq_pd (y.v, _mm_setzero_pd()));
            return { _mm_and_pd (y.v, keep) };
#else
            const auto flushed = [] (double v) { return std::fabs (v) < kDenormalFlushThreshold && v != 0.0 ? 0.0 : v; };
            return TwoLanes::of (flushed (y.left()), flushed (y.right()));
#endif
        }

        Coefficients first, second;
        Pair firstOut, out;
    };

private:
    // A section's step, as runSection takes it but with the input's term added last: the
    // memories' terms are ready before the input is, so a cascade waits one multiply and one
    // add per section for its input instead of four adds. Both forms use the same order.
    template <typename Value>
    static Value sectionOutput (Value x, Value b0, Value b1, Value b2, Value a1, Value a2, Value x1, Value x2, Value y1,
                                Value y2)
    {
        return b0 * x + ((b1 * x1 + b2 * x2) - (a1 * y1 + a2 * y2));
    }

    // One lane; a result that is not finite clears the lane's memories and gives 0, one below
    // the smallest normal number gives 0.
    static double runLane (double x, Section& s, int lane)
    {
        double y = sectionOutput (x, s.b0[lane], s.b1[lane], s.b2[lane], s.a1[lane], s.a2[lane], s.x1[lane], s.x2[lane],
                                  s.y1[lane], s.y2[lane]);
        if (! std::isfinite (y))
        {
            s.x1[lane] = s.x2[lane] = s.y1[lane] = s.y2[lane] = 0.0;
            return 0.0;
        }
        if (std::fabs (y) < kDenormalFlushThreshold && y != 0.0)
            y = 0.0;
        s.x2[lane] = s.x1[lane];
        s.x1[lane] = x;
        s.y2[lane] = s.y1[lane];
        s.y1[lane] = y;
        return y;
    }

    static TwoLanes runPair (TwoLanes x, Section& s)
    {
        const TwoLanes x1 = TwoLanes::load (s.x1), y1 = TwoLanes::load (s.y1);
        TwoLanes y = sectionOutput (x, TwoLanes::load (s.b0), TwoLanes::load (s.b1), TwoLanes::load (s.b2),
                                    TwoLanes::load (s.a1), TwoLanes::load (s.a2), x1, TwoLanes::load (s.x2), y1,
                                    TwoLanes::load (s.y2));
        // A lane gone infinite or NaN clears its memories (rare): each lane then on its own.
        if (! y.bothFinite())
            return TwoLanes::of (runLane (x.left(), s, 0), runLane (x.right(), s, 1));

        y = y.flushedBelow (kDenormalFlushThreshold);
        x1.store (s.x2);
        x.store (s.x1);
        y1.store (s.y2);
        y.store (s.y1);
        return y;
    }

    void processOne (int lane, double& x)
    {
        for (int i = 0; i < activeSections; ++i)
            x = runLane (x, sections[(size_t) i], lane);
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

    Coefficients designSection (double hz, double damping) const
    {
        Coefficients s;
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

    static void setCoefficients (Section& s, const Coefficients& k)
    {
        for (int lane = 0; lane < 2; ++lane)
        {
            s.b0[lane] = k.b0;
            s.b1[lane] = k.b1;
            s.b2[lane] = k.b2;
            s.a1[lane] = k.a1;
            s.a2[lane] = k.a2;
        }
    }
};
} // namespace AudioDev::FilterIIR
