#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "toolkit/ClickThroughCombo.h"
#include "toolkit/ToggleButtonWithValueMeter.h"

#include <memory>

class QuendrilAudioProcessor;

/** One column of the sequencer: the step's on/off toggle (its ring showing the global trim and
    trim multiplier), its volume selector and its cut-off selector, each bound to the step's own
    parameter. A shift-click on any of the three gives the same control of every other step the
    value it holds at release. While it is the playing step, a green outline fades down its top. */
class StepComponent : public juce::Component
{
public:
    StepComponent (QuendrilAudioProcessor& processor, int stepIndex);
    ~StepComponent() override;

    /** Hears the releases of its three controls too: it listens to them. */
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Repaints only when the flag changes. */
    void setIsCurrentStep (bool isCurrent);
    bool getIsCurrentStep() const noexcept { return isCurrentStep; }

    quendril::ToggleButtonWithValueMeter& getPowerToggle() noexcept { return *powerToggle; }
    quendril::ClickThroughCombo& getVolumeCombo() noexcept { return *volumeCombo; }
    quendril::ClickThroughCombo& getFilterCombo() noexcept { return *filterCombo; }

private:
    QuendrilAudioProcessor& processor;
    std::unique_ptr<quendril::ToggleButtonWithValueMeter> powerToggle;
    std::unique_ptr<quendril::ClickThroughCombo> volumeCombo;
    std::unique_ptr<quendril::ClickThroughCombo> filterCombo;
    juce::ColourGradient highlightGradient;
    bool isCurrentStep = false;
    const int stepIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepComponent)
};
