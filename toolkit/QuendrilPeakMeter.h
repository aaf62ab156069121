#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "toolkit/DropShadow.h"

#include <array>

namespace quendril
{
/** The toolkit's stereo level meter: two thin bars, channel 0 left and 1 right, each with a small
    clip cell above it, glowing in the bar colour. Its timer polls the data source about thirty
    times a second and repaints only what moved: the stretch of a bar between its old and new top
    with the glow around it, and a clip cell that changed; nothing while the levels stand still.
    Until the first tick (a meter just built, or painted with no message loop running) a paint
    polls for itself. While disabled it keeps showing what it polled last. Colours
    (ColourIds::LevelMeter) are looked up on the meter and its look-and-feel, not on its parents;
    the owner sets all four. */
class QuendrilPeakMeter : public juce::Component,
                          public juce::Timer
{
public:
    /** What the meter reads; the signal chain implements it (meter 0 input, 1 output). Called on
        the message thread, without a lock. */
    class DataSource
    {
    public:
        virtual ~DataSource() = default;
        /** The level as a fraction of the bar's height: 1 full, 0 or below empty. */
        virtual float getNormalizedMeterValue (int meter, int channel) = 0;
        virtual bool getChannelIsClipped (int meter, int channel) = 0;
        /** The held maximum in decibels; this meter does not draw it. */
        virtual float getMaxValue (int meter, int channel) = 0;
    };

    /** The source is not owned and must outlive the meter. */
    QuendrilPeakMeter (DataSource* source, int meterIndex);
    ~QuendrilPeakMeter() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;
    void enablementChanged() override;
    void colourChanged() override;

    static constexpr int refreshMilliseconds = 33;

private:
    /** A channel's clip cell and the column its bar stands in, in the meter's coordinates. */
    struct ChannelArea
    {
        juce::Rectangle<float> cell, column;
    };
    std::array<ChannelArea, 2> channelAreas() const;
    /** The bar of a level inside its column: it may rise above the column, and is empty at 0. */
    juce::Rectangle<float> barFor (const ChannelArea& area, float level) const;

    void poll();

    DataSource* const source;
    const int meterIndex;
    std::array<float, 2> levels { 0.0f, 0.0f };
    std::array<bool, 2> clipped { false, false };
    DropShadow shadow;
    /** Set by the first tick: from then on only the timer polls. */
    bool ticking = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilPeakMeter)
};
} // namespace quendril
