#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/StepComponent.h"
#include "toolkit/QuendrilSectionLabel.h"

#include <memory>
#include <vector>

class QuendrilAudioProcessor;

/** The sequencer panel: a title, the row captions "Power", "Volume" and "Filter", and one
    column per step on alternating shading. Every 16 ms it reads the step the engine is playing
    and outlines that column; only the columns whose outline changes repaint. */
class QuendrilSequencerSecComponent : public juce::Component,
                                      private juce::Timer
{
public:
    explicit QuendrilSequencerSecComponent (QuendrilAudioProcessor& processor);
    ~QuendrilSequencerSecComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    StepComponent& getStep (int index) { return *steps.at ((size_t) index); }

    /** The poll itself; the timer calls it every 16 ms. */
    void timerCallback() override;

private:
    QuendrilAudioProcessor& processor;
    quendril::QuendrilSectionLabel sectionLabel;
    juce::Label powerLabel;
    juce::Label volumeLabel;
    juce::Label filterLabel;
    std::vector<std::unique_ptr<StepComponent>> steps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilSequencerSecComponent)
};
