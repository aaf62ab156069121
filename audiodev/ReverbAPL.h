#pragma once
// The reverb: two interleaved chains of four stages crossing into two figure-of-eight loops.

#include "audiodev/ReverbApi.h"
#include "audiodev/ReverbStage.h"
#include "audiodev/SmootherGeneric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace AudioDev::ReverbAlgo2
{
// Stages 0..3 form chain A (left), 4..7 chain B (right). The chains cross at positions
// 0 and 2, so the signal circulates through stages 0, 1, 6, 7 and 4, 5, 2, 3, losing the
// loop gain at every stage; every stage also takes the dry input and feeds the output.
class ReverbAPL final : public ReverbApiXXX
{
public:
    static constexpr int kPositions = 4;
    static constexpr double kSizeGlideMs = 100.0;

    // An unusable rate is ignored, as by every delay line: the units stay at the rate
    // they had (44100 before the first).
    void init (double sampleRate) override
    {
        for (auto& stage : stages)
            stage.init (sampleRate);
        const double usedRate = stages[0].getLine().sampleRate();
        sizeSmoother.init (usedRate);
        sizeFractionSmoother.init (usedRate);
        // The buffers start empty, so no old output may be fed back into them.
        lastA = lastB = 0.0;
        prepared = true;
    }

    void process (double& l, double& r) override
    {
        if (! prepared)
        {
            l = r = 0.0;
            return;
        }

        followSettings();
        const double inL = finiteOrSilence (l);
        const double inR = finiteOrSilence (r);
        const double g = loopGain;
        auto in = [&] (int position, double dry) { return inject[(std::size_t) position] ? dry : 0.0; };

        const double a0 = stages[0].process (g * lastB + in (0, inL), sweeps[0]);
        const double b0 = stages[4].process (g * lastA + in (0, inR), sweeps[0]);
        const double a1 = stages[1].process (g * a0 + in (1, inL), sweeps[1]);
        const double b1 = stages[5].process (g * b0 + in (1, inR), sweeps[1]);
        const double a2 = stages[2].process (g * b1 + in (2, inL), sweeps[2]);
        const double b2 = stages[6].process (g * a1 + in (2, inR), sweeps[2]);
        const double a3 = stages[3].process (g * a2 + in (3, inL), sweeps[3]);
        const double b3 = stages[7].process (g * b2 + in (3, inR), sweeps[3]);

        const std::array<double, kPositions> outA { a0, a1, a2, a3 };
        const std::array<double, kPositions> outB { b0, b1, b2, b3 };
        double sumL = 0.0, sumR = 0.0;
        for (std::size_t i = 0; i < kPositions; ++i)
        {
            if (tap[i])
            {
                sumL += outA[i];
                sumR += outB[i];
            }
        }

        // Overflow from an absurd input must not circulate for good: start the tail afresh.
        if (! std::isfinite (sumL + sumR))
        {
            clear();
            l = r = 0.0;
            return;
        }

        lastA = a3;
        lastB = b3;
        l = 0.5 * sumL;
        r = 0.5 * sumR;
    }

    // n stereo samples in place: the same as n calls of the one-sample form. While the room size
    // holds still, each stage runs over a stretch of samples at a time.
    void process (double* left, double* right, int n)
    {
        while (n > 0)
        {
            const int done = processRun (left, right, std::min (n, kRunFrames));
            left += done;
            right += done;
            n -= done;
        }
    }

    // NaN is ignored; a time of 0 or below gives a loop gain of 0 (one pass through each stage).
    void setLength (double seconds) override
    {
        if (! std::isnan (seconds))
            decayTime = seconds;
    }

    // Values that are not finite are ignored.
    void setRoomSize (double percent) override
    {
        if (std::isfinite (percent))
            roomSize = percent;
    }

    void setDampHi (double hz) override
    {
        for (auto& stage : stages)
            stage.setDampHigh (hz);
    }

    void setDampLo (double hz) override
    {
        for (auto& stage : stages)
            stage.setDampLow (hz);
    }

    void setDetuneDepth (double ms) override
    {
        for (auto& stage : stages)
            stage.setDetuneDepth (ms);
    }

    void setDetuneSpeed (double hz) override
    {
        for (auto& stage : stages)
            stage.setDetuneSpeed (hz);
    }

    void setInject (int position, bool on)
    {
        if (position >= 0 && position < kPositions)
            inject[(std::size_t) position] = on;
    }

    void setTap (int position, bool on)
    {
        if (position >= 0 && position < kPositions)
            tap[(std::size_t) position] = on;
    }

    // Forgets the tail: buffers, damping state and last outputs become 0; indices, lengths,
    // LFO phases, smoothers and settings stay.
    void clear()
    {
        for (auto& stage : stages)
            stage.clear();
        lastA = lastB = 0.0;
    }

    bool isPrepared() const { return prepared; }
    double getLoopGain() const { return loopGain; }
    double getDecayTime() const { return decayTime; }
    double getRoomSize() const { return roomSize; }
    const Stage& getStage (int index) const { return stages[(std::size_t) index]; }

private:
    // Written so that loops over it vectorise: NaN fails the compare too.
    static double finiteOrSilence (double x) { return std::fabs (x) <= std::numeric_limits<double>::max() ? x : 0.0; }

    static constexpr int kRunFrames = Stage::kMaxRun;

    // Returns how many of the n samples it has processed.
    int processRun (double* left, double* right, int n)
    {
        if (prepared)
        {
            const Settings before = settings();
            int run = followSettingsOverRun (n);
            for (const auto& stage : stages)
                run = stage.readableAhead (runScale.data(), run, runScaleSteady);
            if (run < n)
            {
                // Shorter than the settings were followed for: follow them again for this run.
                restore (before);
                followSettingsOverRun (run);
            }
            if (run > 0 && processStagesOverRun (left, right, run))
                return run;
            restore (before);
        }
        for (int i = 0; i < n; ++i)
            process (left[i], right[i]);
        return n;
    }

    // What followSettings changes, so a run that cannot go ahead can be undone.
    struct Settings
    {
        Smoothing::SmootherGeneric<double> size, sizeFraction;
        double appliedSize, appliedSizeFraction, appliedDecayTime, loopGain;
    };
    Settings settings() const
    {
        return { sizeSmoother, sizeFractionSmoother, appliedSize, appliedSizeFraction, appliedDecayTime, loopGain };
    }
    void restore (const Settings& s)
    {
        sizeSmoother = s.size;
        sizeFractionSmoother = s.sizeFraction;
        appliedSize = s.appliedSize;
        appliedSizeFraction = s.appliedSizeFraction;
        appliedDecayTime = s.appliedDecayTime;
        loopGain = s.loopGain;
    }

    // followSettings for each of n samples, with the stages' scale noted in runScale instead of
    // applied and the gain in runGain. Returns n.
    int followSettingsOverRun (int n)
    {
        double scale = stages[0].getScale();
        runScaleSteady = true;
        std::size_t i = 0;
        for (; i < (std::size_t) n; ++i)
        {
            // Once both smoothers rest on their targets, the sample before has applied them and
            // every later sample of the run would repeat it.
            if (i > 0 && sizeSmoother.isSettledOn (roomSize) && sizeFractionSmoother.isSettledOn (roomSize / 100.0))
                break;
            followSettings ([this, &scale] (double newScale) {
                scale = newScale;
                runScaleSteady = false;
            });
            runScale[i] = scale;
            runGain[i] = loopGain;
        }
        std::fill (runScale.begin() + (std::ptrdiff_t) i, runScale.begin() + n, scale);
        std::fill (runGain.begin() + (std::ptrdiff_t) i, runGain.begin() + n, loopGain);
        return n;
    }

    // A run no longer than any stage's whole delay: every stage output of the run is known before
    // any input, so each stage goes through the run on its own. An output that overflows leaves
    // the stages as they were (false), for the one-sample form to restart the tail at that sample.
    bool processStagesOverRun (double* left, double* right, int n)
    {
        constexpr auto positions = (std::size_t) kPositions;
        std::array<Stage::Damping, 8> damping;
        for (std::size_t s = 0; s < stages.size(); ++s)
            damping[s] = stages[s].getDamping();
        std::array<double*, 8> outs;
        for (std::size_t s = 0; s < stages.size(); ++s)
        {
            outs[s] = runOut[s].data();
            stages[s].readLineRun (outs[s], runScale.data(), n, runScaleSteady);
        }
        Stage::dampRuns (stages.data(), outs.data(), n);

        const auto frames = (std::size_t) n;
        std::fill (runSumL.begin(), runSumL.begin() + n, 0.0);
        std::fill (runSumR.begin(), runSumR.begin() + n, 0.0);
        for (std::size_t p = 0; p < positions; ++p)
        {
            if (! tap[p])
                continue;
            for (std::size_t i = 0; i < frames; ++i)
            {
                runSumL[i] += runOut[p][i];
                runSumR[i] += runOut[p + positions][i];
            }
        }
        bool finite = true;
        for (std::size_t i = 0; i < frames; ++i)
            finite &= std::isfinite (runSumL[i] + runSumR[i]);
        if (! finite)
        {
            for (std::size_t s = 0; s < stages.size(); ++s)
                stages[s].setDamping (damping[s]);
            return false;
        }

        // Each stage's input: the loop gain times the output that feeds it, plus the dry sample
        // where its position takes one. A plain loop per stage, which vectorises.
        std::array<double, kRunFrames> dryL, dryR;
        for (std::size_t i = 0; i < frames; ++i)
        {
            dryL[i] = finiteOrSilence (left[i]);
            dryR[i] = finiteOrSilence (right[i]);
        }
        static constexpr Run silence {};
        auto feed = [this, frames] (std::size_t to, const double* from, std::size_t position, const double* dry) {
            const double* added = inject[position] ? dry : silence.data();
            double* input = runIn[to].data();
            for (std::size_t i = 0; i < frames; ++i)
                input[i] = runGain[i] * from[i] + added[i];
        };
        // The chains cross at position 0 from the other chain's last output, one sample before.
        auto feedAcross = [this, frames] (std::size_t to, double last, const Run& from, const double* dry) {
            const double* added = inject[0] ? dry : silence.data();
            double* input = runIn[to].data();
            input[0] = runGain[0] * last + added[0];
            for (std::size_t i = 1; i < frames; ++i)
                input[i] = runGain[i] * from[i - 1] + added[i];
        };
        feedAcross (0, lastB, runOut[7], dryL.data());
        feedAcross (4, lastA, runOut[3], dryR.data());
        feed (1, runOut[0].data(), 1, dryL.data());
        feed (5, runOut[4].data(), 1, dryR.data());
        feed (2, runOut[5].data(), 2, dryL.data());
        feed (6, runOut[1].data(), 2, dryR.data());
        feed (3, runOut[2].data(), 3, dryL.data());
        feed (7, runOut[6].data(), 3, dryR.data());

        // Stage p's first all-pass is the first at position p to go through the run.
        ReverbAlgo::AllPass3Detuned<1000>::recordRuns<kPositions> (
            { &stages[0].getAllPass1(), &stages[1].getAllPass1(), &stages[2].getAllPass1(), &stages[3].getAllPass1() },
            runSweeps, n);
        for (std::size_t s = 0; s < stages.size(); ++s)
            stages[s].writeRun (runIn[s].data(), runScale.data(), n, runSweeps[s % positions], runScaleSteady);

        lastA = runOut[3][(std::size_t) n - 1];
        lastB = runOut[7][(std::size_t) n - 1];
        for (std::size_t i = 0; i < (std::size_t) n; ++i)
        {
            left[i] = 0.5 * runSumL[i];
            right[i] = 0.5 * runSumR[i];
        }
        return true;
    }

    // The smoothers move every sample only while the size glides; the pow calls and the
    // 24 lengths are recomputed only when what they depend on has moved.
    void followSettings()
    {
        followSettings ([this] (double scale) {
            for (auto& stage : stages)
                stage.setScale (scale);
        });
    }

    template <typename ApplyScale>
    void followSettings (ApplyScale applyScale)
    {
        const double size = sizeSmoother.process (roomSize);
        const double sizeFraction = sizeFractionSmoother.process (roomSize / 100.0);

        if (size != appliedSize)
        {
            appliedSize = size;
            applyScale (0.2 * std::pow (25.0, size / 100.0));
        }

        if (sizeFraction != appliedSizeFraction || decayTime != appliedDecayTime)
        {
            appliedSizeFraction = sizeFraction;
            appliedDecayTime = decayTime;
            loopGain = decayTime > 0.0 ? std::pow (0.001, 0.2 * std::pow (25.0, sizeFraction) * 200.0 / (decayTime * 1000.0))
                                       : 0.0;
        }
    }

    std::array<Stage, 8> stages { {
        { 13.3, 23.1, 49.7, 0.0 },
        { 17.7, 31.3, 53.3, 0.25 },
        { 21.9, 33.1, 63.3, 0.5 },
        { 27.1, 37.3, 71.3, 0.75 },
        { 15.1, 21.9, 51.3, 0.0 },
        { 19.9, 29.1, 57.3, 0.25 },
        { 23.7, 31.7, 67.3, 0.5 },
        { 29.9, 33.7, 73.7, 0.75 },
    } };
    // One sine per chain position: stages i and i + 4 start with the same LFO offset.
    std::array<ReverbAlgo::SweepSine, kPositions> sweeps;
    double lastA = 0.0;
    double lastB = 0.0;
    double decayTime = 0.0;
    double loopGain = 0.0;
    double roomSize = 50.0;
    Smoothing::SmootherGeneric<double> sizeSmoother { kSizeGlideMs, 1.0 };
    Smoothing::SmootherGeneric<double> sizeFractionSmoother { kSizeGlideMs, 1.0 };
    std::array<bool, kPositions> inject { true, true, true, true };
    std::array<bool, kPositions> tap { true, true, true, true };
    bool prepared = false; // silent until init has sized the buffers

    // A run's scales, gains, stage outputs, stage inputs, output sums and shared sines.
    using Run = std::array<double, kRunFrames>;
    Run runScale {}, runGain {};
    bool runScaleSteady = true; // no sample of the run changes the stages' scale
    std::array<Run, 8> runOut {};
    std::array<Run, 8> runIn {};
    Run runSumL {}, runSumR {};
    std::array<ReverbAlgo::SweepRun, kPositions> runSweeps {};

    // NaN until the first sample, so the first sample computes everything.
    double appliedSize = std::numeric_limits<double>::quiet_NaN();
    double appliedSizeFraction = std::numeric_limits<double>::quiet_NaN();
    double appliedDecayTime = std::numeric_limits<double>::quiet_NaN();
};
} // namespace AudioDev::ReverbAlgo2
