#pragma once
// The stereo echo: two synced lines whose feedback is band-limited and may cross
// over (ping-pong), with a faded-in input and a vibrato on each echo.

#include "AudioDev/BiquadRBJ.h"
#include "AudioDev/DelaySynced.h"
#include "AudioDev/FilterRBJ.h"
#include "AudioDev/SmootherGeneric.h"
#include "AudioDev/Vibrato.h"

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
        for (int i = 0; i < n; ++i)
            runLines (l[i], r[i]);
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
