/*
 * Builds the sequencer panel: a centred title, three row captions, and one StepComponent for each
 * step the processor reports, placed side by side in 65-pixel columns. paint draws the column
 * shading and separators behind the steps from their bounds, so it relies on resized having placed
 * them. A 16 ms timer polls the engine's current step and tells each column whether it is the
 * playing one. Each step then decides for itself whether to repaint.
 */
#include "editor/QuendrilSequencerSecComponent.h"

#include "engine/PluginProcessor.h"
#include "toolkit/Fonts.h"

namespace
{
const juce::Colour background { 0xFF252627 };
const juce::Colour shadedColumn { 0xFF31333A };
const juce::Colour columnSeparator { 0xFF27282A };
} // namespace

QuendrilSequencerSecComponent::QuendrilSequencerSecComponent (QuendrilAudioProcessor& p)
    : processor (p)
{
    sectionLabel.setText ("Sequencer", juce::dontSendNotification);
    sectionLabel.setJustificationType (juce::Justification::centred);
    sectionLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (sectionLabel);

    const auto captionFont = quendril::InterLight.withPointHeight (12.0f);
    const std::pair<juce::Label*, const char*> captions[] = {
        { &powerLabel, "Power" }, { &volumeLabel, "Volume" }, { &filterLabel, "Filter" }
    };
    for (const auto& [label, text] : captions)
    {
        label->setText (text, juce::dontSendNotification);
        label->setFont (captionFont);
        label->setJustificationType (juce::Justification::centredLeft);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    // Columns are created only here, from the step count the processor gives at construction.
    for (int i = 0; i < processor.getNumSteps(); ++i)
    {
        steps.push_back (std::make_unique<StepComponent> (processor, i));
        addAndMakeVisible (*steps.back());
    }

    // Started last, once every step exists, because the callback walks the steps vector.
    startTimer (16);
}

QuendrilSequencerSecComponent::~QuendrilSequencerSecComponent()
{
    stopTimer();
}

void QuendrilSequencerSecComponent::paint (juce::Graphics& g)
{
    g.fillAll (background);

    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto column = steps[i]->getBounds().toFloat();
        // Odd indices (the second, fourth and so on) are shaded, so shading alternates starting
        // from an unshaded first column.
        if (i % 2 == 1)
        {
            g.setColour (shadedColumn);
            g.fillRect (column);
        }
        // The separator is a 1-pixel strip centred on each column's right edge, and it is skipped
        // after the last column.
        if (i + 1 < steps.size())
        {
            g.setColour (columnSeparator);
            g.fillRect (column.getRight() - 0.5f, column.getY(), 1.0f, column.getHeight());
        }
    }
}

void QuendrilSequencerSecComponent::resized()
{
    sectionLabel.setBounds (482, 4, 146, 29);
    powerLabel.setBounds (10, 48, 50, 15);
    volumeLabel.setBounds (10, 82, 50, 15);
    filterLabel.setBounds (10, 114, 50, 15);

    // Column i starts at x = 70 + 65·i; for example the fourth column (i = 3) starts at 265, right
    // of the captions that end at x = 60.
    for (size_t i = 0; i < steps.size(); ++i)
        steps[i]->setBounds (70 + 65 * (int) i, 40, 65, 100);
}

void QuendrilSequencerSecComponent::timerCallback()
{
    // -1 (nothing played yet) matches no column.
    const auto playing = processor.getEffect().gate.currentStep.load (std::memory_order_relaxed);

    // Checking playing >= 0 first keeps the cast from turning -1 into a huge size_t.
    for (size_t i = 0; i < steps.size(); ++i)
        steps[i]->setIsCurrentStep (playing >= 0 && (size_t) playing == i);
}
