#pragma once
// The stereo echo: two synced lines whose feedback is band-limited and may cross
// over (ping-pong), with a faded-in input and a vibrato on each echo.

#include "audiodev/BiquadRBJ.h"
#include "audiodev/DelaySynced.h"
#include "audiodev/FilterRBJ.h"
#include "audiodev/SmootherGeneric.h"
#include "audiodev/StereoBiquadSeries.h"
#include "audiodev/Vibrato.h"

#include <algorithm>
#include <array>

namespace AudioDev::Delay
{
template <int MaxMs>
class DelaySyncedStereoDampened
{
public:
    DelaySyncedStereoDampened()
    {
        designFeedbackFilter (feedbackHighPass, FilterIIR::BiquadRBJ::highPass, kFeedbackHighPassHz);
        designFeedbackFilter (feedbackLowPass, FilterIIR::BiquadRBJ::lowPass, kDampDefaultHz);
        vibratoRight.lfo.phaseOffset = kRightVibratoPhaseOffset;
    }

    // Reallocates every buffer at the new rate and clears the filters; settings,
    // LFO phases and the input fade's value stay.
    void init (double sampleRate)
    {
        left.init (sampleRate);
        right.init (sampleRate);
        feedbackHighPass.init (sampleRate);
        feedbackLowPass.init (sampleRate);
        vibratoLeft.init (sampleRate);
        vibratoRight.init (sampleRate);
        inputFade.init (sampleRate);
    }

    // Replaces l and r by the echoes alone.
    void process (double& l, double& r)
    {
        runLines (l, r);
        // Outside the loop, so the detune does not pile up from echo to echo.
        vibratoLeft.process (l);
        vibratoRight.process (r);
    }

    // The same as n calls of process: the lines sample by sample, then each echo's vibrato over
    // the whole run, as it lies outside the loop.
    void process (double* l, double* r, int n)
    {
        for (int start = 0; start < n; start += kLineRun)
        {
            const int count = std::min (kLineRun, n - start);
            if (left.readsBehind (count) && right.readsBehind (count))
                runLines (l + start, r + start, count);
            else
                for (int i = start; i < start + count; ++i)
                    runLines (l[i], r[i]);
        }
        vibratoLeft.process (l, n);
        vibratoRight.process (r, n);
    }

    // Silences the echoes and fades the input in again; positions, lengths and
    // settings stay.
    void clear()
    {
        left.clear();
        right.clear();
        vibratoLeft.clear();
        vibratoRight.clear();
        feedbackHighPass.clearMemories();
        feedbackLowPass.clearMemories();
        inputFade.setCurrent (0.0);
    }

    bool pingPong = false;
    bool dampen = true;
    DelaySyncedUnit<MaxMs> left, right;
    Modulation::VibratoSplitterUnit<0, 7> vibratoLeft, vibratoRight;
    FilterIIR::FilterRBJStereo feedbackHighPass, feedbackLowPass;
    Smoothing::SmootherGeneric<double> inputFade { kInputFadeMs, 0.0 };

private:
    // Feeds the lines the faded input and their feedback, and replaces l and r by their echoes.
    void runLines (double& l, double& r)
    {
        const double fade = inputFade.process (1.0);

        double echoL = 0.0, echoR = 0.0;
        left.getValue (echoL);
        right.getValue (echoR);

        // The filters shape only what is fed back; the echo heard is unfiltered.
        double feedbackL = echoL, feedbackR = echoR;
        if (dampen)
        {
            feedbackHighPass.process (feedbackL, feedbackR);
            feedbackLowPass.process (feedbackL, feedbackR);
        }

        left.setValue (l * fade, pingPong ? feedbackR : feedbackL);
        right.setValue (r * fade, pingPong ? feedbackL : feedbackR);
        l = echoL;
        r = echoR;
    }

    static constexpr int kLineRun = 64;

    // The same as n turns of the one-sample form, for lines that reach back at least n samples:
    // nothing the run writes is read in it, so the reads, the feedback filters and the writes
    // each go over the whole run in turn.
    void runLines (double* l, double* r, int n)
    {
        std::array<double, kLineRun> echoL, echoR, feedbackL, feedbackR;
        left.getValues (echoL.data(), n);
        right.getValues (echoR.data(), n);
        std::copy (echoL.begin(), echoL.begin() + n, feedbackL.begin());
        std::copy (echoR.begin(), echoR.begin() + n, feedbackR.begin());
        if (dampen)
            FilterIIR::runStereoBiquadSeries<2> ({ &feedbackHighPass, &feedbackLowPass }, feedbackL.data(), feedbackR.data(), n);

        // A settled fade gives exactly 1 and moves no more.
        if (! inputFade.isSettledOn (1.0))
            for (int i = 0; i < n; ++i)
            {
                const double fade = inputFade.process (1.0);
                l[i] *= fade;
                r[i] *= fade;
            }

        left.setValues (l, pingPong ? feedbackR.data() : feedbackL.data(), n);
        right.setValues (r, pingPong ? feedbackL.data() : feedbackR.data(), n);
        std::copy (echoL.begin(), echoL.begin() + n, l);
        std::copy (echoR.begin(), echoR.begin() + n, r);
    }

    static constexpr double kFeedbackHighPassHz = 20.0;
    static constexpr double kDampDefaultHz = 20000.0;
    static constexpr double kFeedbackFilterQ = 0.5;
    static constexpr double kInputFadeMs = 20.0;
    static constexpr double kRightVibratoPhaseOffset = 0.25; // a quarter cycle from the left

    static void designFeedbackFilter (FilterIIR::FilterRBJStereo& filter, int type, double hz)
    {
        filter.type = type;
        filter.q = kFeedbackFilterQ;
        filter.gainDb = 0.0;
        filter.setFrequency (hz);
    }
};
} // namespace AudioDev::Delay
