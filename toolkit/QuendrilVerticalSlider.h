#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/attachments/SliderAttachment.h"
#include "toolkit/DropShadow.h"
#include "toolkit/QuendrilLookAndFeel.h"

#include <memory>

namespace quendril
{
/** The toolkit's vertical fader: a thin track line, a round thumb (a glowing ring, the round
    button image and a coloured centre dot), and below the track a caption that becomes the
    parameter's value text while the mouse is over the fader or drags it.

    Bound through the registry's SliderAttachment, host parameter or hidden value alike: JUCE's
    own SliderParameterAttachment would post a message from the audio thread on every automated
    change (a lock and a pipe write there). Colours are looked up on the fader itself
    (parents are not asked): juce::Slider::backgroundColourId for the track, thumbColourId for
    the ring, glow and dot. Mouse handling is JUCE's. Message thread only. */
class QuendrilVerticalSlider : public juce::Slider
{
public:
    /** Draws the fader it belongs to; other sliders get JUCE's drawing. Its thumb radius, half the
        slider's width, is what JUCE leaves free at either end of the track. */
    class VerticalSliderLnf : public QuendrilLookAndFeel
    {
    public:
        VerticalSliderLnf();
        ~VerticalSliderLnf() override;

        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;
        int getSliderThumbRadius (juce::Slider& slider) override;

    private:
        /** Serves the ring and the centre dot, in the thumb colour. */
        DropShadow glowShadow;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalSliderLnf)
    };

    /** An identifier the registry does not declare throws std::out_of_range. */
    QuendrilVerticalSlider (ParameterManager& manager, juce::String paramID, juce::String caption);
    ~QuendrilVerticalSlider() override;

private:
    ParameterManager& paramManager;
    const juce::String paramID;
    const juce::String caption;
    SliderAttachment attachment;
    VerticalSliderLnf lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilVerticalSlider)
};
} // namespace quendril
