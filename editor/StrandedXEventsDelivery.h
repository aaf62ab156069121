#pragma once

#include <juce_events/juce_events.h>

/** Delivers X events that wait in Xlib's own queue. JUCE 7.0.5's Linux message loop reads X
    events only when poll() finds the connection readable, but a reply read for another request
    (a paint's, say) can bring events along into Xlib's queue, where they wait unseen until more
    input arrives: a window manager's resize, for example, took effect only once the pointer
    moved. A short timer hands such events to JUCE's own X callback. Elsewhere it does nothing.
    Message thread only. */
class StrandedXEventsDelivery : private juce::Timer
{
public:
    StrandedXEventsDelivery();

private:
    void timerCallback() override;

    static constexpr int intervalMs = 15;
};
