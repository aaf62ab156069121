/*
 * Runs the stereo echo on a copy of the input, shapes the echoes with band, and mixes them back
 * into the dry buffers through wetMix. The setters map parameter values (a choice index, percents,
 * Hz, tempo) onto both lines, both vibratos and the feedback low-pass, and ignore non-finite
 * input. dampHz is kept so init can apply it again after echo.init re-inits the low-pass at the
 * new rate.
 */
#include "engine/DelaySection.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace AudioDev::Delay;

struct NoteChoice
{
    int noteValue;
    int feel;
};

// In the order of the "delay_time" choices: "1/4.", "1/4", "1/4t", "1/8." ... "1/16t".
constexpr NoteChoice kNoteChoices[] = {
    { quarterNote, dotted },   { quarterNote, straight },   { quarterNote, triplet },
    { eighthNote, dotted },    { eighthNote, straight },    { eighthNote, triplet },
    { sixteenthNote, dotted }, { sixteenthNote, straight }, { sixteenthNote, triplet },
};
constexpr int kNoteChoiceCount = (int) (sizeof (kNoteChoices) / sizeof (kNoteChoices[0]));

// Below unity, so the echoes always die away.
constexpr double kMaxFeedback = 0.99;
} // namespace

DelaySection::DelaySection()
{
    echo.feedbackLowPass.setFrequency (dampHz);
}

void DelaySection::init (double sampleRate)
{
    echo.init (sampleRate);
    echo.feedbackLowPass.setFrequency (dampHz);
    wetMix.init (sampleRate);
    band.init (sampleRate);
}

void DelaySection::process (double* left, double* right, int n) noexcept
{
    // The echo replaces its buffers by the echoes alone, so it works on copies and the dry input
    // stays in left and right for the mix.
    std::copy (left, left + n, echoesLeft.begin());
    std::copy (right, right + n, echoesRight.begin());
    echo.process (echoesLeft.data(), echoesRight.data(), n);
    band.process (echoesLeft.data(), echoesRight.data(), n);
    wetMix.apply (left, right, echoesLeft.data(), echoesRight.data(), n);
}

void DelaySection::setTime (float choice) noexcept
{
    // The choice is truncated toward zero; anything that does not name a choice is ignored.
    if (! (choice > -1.0f && choice < (float) kNoteChoiceCount))
        return;
    // Truncation maps, e.g., 2.7 to index 2 (quarter triplet) and -0.5 to index 0.
    const auto& note = kNoteChoices[(int) choice];
    for (auto* line : { &echo.left, &echo.right })
    {
        line->setNoteValue (note.noteValue);
        line->setFeel (note.feel);
    }
}

void DelaySection::setFeedback (float percent) noexcept
{
    if (! std::isfinite (percent))
        return;
    // For example, 150 percent gives 1.5, held to 0.99; -10 gives 0.
    const double feedback = std::clamp (percent / 100.0, 0.0, kMaxFeedback);
    echo.left.feedback = feedback;
    echo.right.feedback = feedback;
}

void DelaySection::setDamp (float hz) noexcept
{
    if (! std::isfinite (hz))
        return;
    dampHz = hz;
    echo.feedbackLowPass.setFrequency (dampHz);
}

void DelaySection::setDetune (float percent) noexcept
{
    if (! std::isfinite (percent))
        return;
    const double amount = std::clamp (percent / 100.0, 0.0, 1.0);
    echo.vibratoLeft.amount = amount;
    echo.vibratoRight.amount = amount;
}

void DelaySection::setBpm (double bpm) noexcept
{
    // Skipped when both lines already run at this tempo.
    if (! (std::isfinite (bpm) && bpm > 0.0) || (bpm == echo.left.getBpm() && bpm == echo.right.getBpm()))
        return;
    echo.left.setBpm (bpm);
    echo.right.setBpm (bpm);
}
