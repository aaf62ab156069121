#include "editor/QuendrilInOutComponent.h"

#include "editor/PanelColours.h"
#include "engine/PluginProcessor.h"
#include "toolkit/ColourIds.h"

#include <algorithm>

namespace
{
const juce::Colour panelBackground { 0xFF252627 };
const juce::Colour faderTrack { 0xFF222429 };
const juce::Colour clipCell { 0xFFA71B1B };

/** The meter ends this far below the caption band's top, the fader this far. */
constexpr int meterOverlap = 8;
constexpr int faderOverlap = 22;
constexpr float captionBandFraction = 0.05f;

juce::String captionFor (int meterIndex)
{
    return meterIndex == 0 ? "IN" : "OUT";
}
} // namespace

QuendrilInOutComponent::QuendrilInOutComponent (QuendrilAudioProcessor& p, const juce::String& parameterID, int meterIndex)
    : processor (p),
      levelMeter (&p.getEffect(), meterIndex),
      gainSlider (p.getParameterManager(), p.getDeclaration (parameterID).id, captionFor (meterIndex))
{
    // A click on the track leaves the gain alone; only a drag moves it, from where it was.
    gainSlider.setSliderSnapsToMousePosition (false);

    namespace meterIds = quendril::ColourIds::LevelMeter;
    levelMeter.setColour (meterIds::background, PanelColours::plate);
    levelMeter.setColour (meterIds::frame, juce::Colours::transparentWhite);
    levelMeter.setColour (meterIds::clip, clipCell);
    levelMeter.setColour (meterIds::bars, PanelColours::masterAccent);
    addAndMakeVisible (levelMeter);

    gainSlider.setColour (juce::Slider::backgroundColourId, faderTrack);
    gainSlider.setColour (juce::Slider::thumbColourId, PanelColours::masterAccent);
    addAndMakeVisible (gainSlider);

    setOpaque (true);
}

QuendrilInOutComponent::~QuendrilInOutComponent() = default;

void QuendrilInOutComponent::paint (juce::Graphics& g)
{
    g.fillAll (panelBackground);
}

void QuendrilInOutComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto captionBand = std::min ((int) (captionBandFraction * (float) h), h);

    levelMeter.setBounds (0, 0, w, std::max (0, h - captionBand + meterOverlap));
    gainSlider.setBounds (0, 1, w, std::max (0, h - captionBand + faderOverlap));

    // The whole range over the fader's travel; JUCE needs at least one pixel, which a short
    // panel would otherwise not leave.
    gainSlider.setMouseDragSensitivity (std::max (1, gainSlider.getHeight() - gainSlider.getWidth()));
}
