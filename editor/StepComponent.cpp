/*
 * Builds one sequencer column from three controls bound to this step's parameters, and listens to
 * their mouse releases itself. A release with shift held copies that control's value to the same
 * parameter of every other step through the parameter manager. The owning panel calls
 * setIsCurrentStep on every poll. The step then repaints only the strip where its green outline
 * can be seen, and paint draws that outline only while the flag is set.
 */
#include "editor/StepComponent.h"

#include "editor/PanelColours.h"
#include "engine/PluginProcessor.h"
#include "toolkit/ColourIds.h"

#include <cmath>

namespace
{
const juce::Colour highlightColour { 0xFF2CC959 };
constexpr int outlineThickness = 2;
} // namespace

StepComponent::StepComponent (QuendrilAudioProcessor& p, int index)
    : processor (p), stepIndex (index)
{
    namespace Ids = quendril::ColourIds;
    auto& registry = processor.getParameterManager();
    auto& set = processor.getStepParameterSet (stepIndex);

    // The ring shows the global trim amount, split by the trim multiplier.
    powerToggle = std::make_unique<quendril::ToggleButtonWithValueMeter> (
        registry, processor.getDeclaration ("rhythm_trim").id, processor.getDeclaration ("rhythm_trim_mult").id,
        set[StepParamSet::Power].id);
    // Registered with nested children included; mouseUp below acts only when the event's component
    // is one of the three controls themselves.
    powerToggle->addMouseListener (this, true);

    volumeCombo = std::make_unique<quendril::ClickThroughCombo> (registry, set[StepParamSet::Volume].id,
                                                                 quendril::ClickThroughCombo::Type::LevelBars);
    volumeCombo->addMouseListener (this, true);

    filterCombo = std::make_unique<quendril::ClickThroughCombo> (registry, set[StepParamSet::Filter].id,
                                                                 quendril::ClickThroughCombo::Type::SlopeIcons);
    filterCombo->addMouseListener (this, true);

    const auto accent = PanelColours::rhythmAccent;
    powerToggle->setColour (Ids::ValueMeterToggle::ring, accent);
    powerToggle->setColour (Ids::ValueMeterToggle::centreOnHovered, accent.withMultipliedBrightness (1.3f));
    addAndMakeVisible (*powerToggle);

    for (auto* combo : { volumeCombo.get(), filterCombo.get() })
    {
        combo->setColour (Ids::ClickThroughCombo::outlineAndBars, accent);
        addAndMakeVisible (*combo);
    }
}

StepComponent::~StepComponent() = default;

void StepComponent::mouseUp (const juce::MouseEvent& event)
{
    // Without shift the release changes nothing beyond this step.
    if (! event.mods.isShiftDown())
        return;

    // Every path that reaches the copy sets parameter, and any other source returns early. Only
    // the two selectors set selector.
    StepParamSet::Parameter parameter;
    quendril::ClickThroughCombo* selector = nullptr;
    if (event.eventComponent == powerToggle.get())
        parameter = StepParamSet::Power;
    else if (event.eventComponent == volumeCombo.get())
    {
        parameter = StepParamSet::Volume;
        selector = volumeCombo.get();
    }
    else if (event.eventComponent == filterCombo.get())
    {
        parameter = StepParamSet::Filter;
        selector = filterCombo.get();
    }
    else
        return;

    auto& registry = processor.getParameterManager();
    // The power toggle always uses the value the manager currently holds.
    auto value = registry.getValue (processor.getStepParameterSet (stepIndex)[parameter].id);

    // A selector's press reaches its parameter through the message queue, which the release of
    // a quick click can overtake: copy the choice it shows, which the parameter is about to get.
    if (selector != nullptr && selector->getSelectedItemIndex() >= 0)
        value = (float) selector->getSelectedItemIndex();

    // Writes to every step except this one, which already holds the value; with 16 steps that is
    // 15 writes.
    for (int step = 0; step < processor.getNumSteps(); ++step)
        if (step != stepIndex)
            registry.setValue (processor.getStepParameterSet (step)[parameter].id, value, false);
}

void StepComponent::paint (juce::Graphics& g)
{
    if (! isCurrentStep)
        return;

    // The gradient runs from full green at the top to transparent a quarter of the way down, so
    // the 2 px rectangle fades out along its sides.
    g.setGradientFill (highlightGradient);
    g.drawRect (getLocalBounds().toFloat(), (float) outlineThickness);
}

void StepComponent::resized()
{
    const auto centre = getWidth() / 2;
    // Controls are centred on the column's midline. With a 65 px column the centre is 32, so the
    // 26 px toggle spans 19 to 45 and each selector spans 0 to 65.
    powerToggle->setBounds (centre - 13, 3, 26, 26);
    volumeCombo->setBounds (centre - 32, 34, 65, 33);
    filterCombo->setBounds (centre - 32, 66, 65, 33);

    // Rebuilt on each resize because the length of the fade depends on the height.
    highlightGradient = juce::ColourGradient (highlightColour, 0.0f, 0.0f, highlightColour.withAlpha ((juce::uint8) 0),
                                              0.0f, 0.25f * (float) getHeight(), false);
}

void StepComponent::setIsCurrentStep (bool isCurrent)
{
    // Called for every column on every poll; returning early keeps unchanged columns from
    // repainting.
    if (isCurrent == isCurrentStep)
        return;

    isCurrentStep = isCurrent;

    // Only the outline's top edge and the upper quarter of its sides show (the fade is
    // transparent below that), so only they need painting again, not the controls.
    const auto width = getWidth();
    // For a 100 px column: ceil(25) + 1 = 26 px of each side, alongside a 3 px top strip, each
    // region reaching one pixel past the outline.
    const auto visibleDepth = (int) std::ceil (0.25f * (float) getHeight()) + 1;
    repaint (0, 0, width, outlineThickness + 1);
    repaint (0, 0, outlineThickness + 1, visibleDepth);
    repaint (width - outlineThickness - 1, 0, outlineThickness + 1, visibleDepth);
}
