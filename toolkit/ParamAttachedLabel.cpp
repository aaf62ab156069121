/*
 * Switches between the caption and a value text, with the timer's running state as the only record
 * of which one shows: startHold starts the timer, and the first tick after endHold stops it and
 * restores the caption.
 */
#include "toolkit/ParamAttachedLabel.h"

#include "toolkit/Fonts.h"

namespace quendril
{
ParamAttachedLabel::ParamAttachedLabel (const juce::String& captionToShow, float holdTimeMs)
    : holdTime (holdTimeMs), caption (captionToShow), valueText (captionToShow)
{
}

ParamAttachedLabel::~ParamAttachedLabel()
{
    stopTimer();
}

void ParamAttachedLabel::setValueText (const juce::String& text)
{
    if (text == valueText)
        return;

    valueText = text;
    repaint();
}

void ParamAttachedLabel::startHold()
{
    // Restarting a timer that is already running changes nothing on screen, so only the switch
    // from caption to value text needs a repaint.
    const auto wasShowingCaption = ! isTimerRunning();
    held = true;
    // A hold time under 1 ms, zero or negative, still starts a 1 ms timer rather than none.
    startTimer (juce::jmax (1, (int) holdTime));

    if (wasShowingCaption)
        repaint();
}

void ParamAttachedLabel::endHold()
{
    held = false;
}

juce::String ParamAttachedLabel::getShownText() const
{
    return isTimerRunning() ? valueText : caption;
}

void ParamAttachedLabel::timerCallback()
{
    if (held)
        return;

    stopTimer();
    valueText = caption;
    repaint();
}

void ParamAttachedLabel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.setFont (QuicksandRegular.withPointHeight (fontHeight));
    g.drawText (getShownText(), getLocalBounds(), juce::Justification::centred, true);
}
} // namespace quendril
