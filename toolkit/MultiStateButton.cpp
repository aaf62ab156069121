#include "toolkit/MultiStateButton.h"

#include "toolkit/ColourIds.h"
#include "toolkit/Fonts.h"

namespace quendril
{
namespace
{
const juce::Colour lit (0xFFFF6150);
constexpr float hoveredBrightness = 1.3f;
constexpr float captionPointHeight = 12.0f;
/** How far each button reaches beyond its cell, room for its glow. */
constexpr int glowRoom = 3;
} // namespace

MultiStateButton::MultiStateButton (ParameterManager& registry, juce::String id)
    : paramID (std::move (id)), paramManager (&registry)
{
    for (int i = 0; i < numStates; ++i)
    {
        auto* button = buttons.add (std::make_unique<ResetToggleButton> (registry, juce::String()));
        button->setColour (quendril::ColourIds::ResetToggle::ring, lit);
        button->setColour (quendril::ColourIds::ResetToggle::dotOnHovered, lit.withMultipliedBrightness (hoveredBrightness));
        addAndMakeVisible (button);
        button->setRadioGroupId (radioGroup);
        button->addListener (this);

        auto* label = labels.add (std::make_unique<juce::Label> (juce::String(), juce::String()));
        label->setFont (InterLight.withPointHeight (captionPointHeight));
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (label);
    }

    handleAsyncUpdate(); // reads the value first, so an undeclared identifier registers nothing
    registry.addParameterListener (paramID, this);
}

MultiStateButton::~MultiStateButton()
{
    // Once removed under the parameter's listener lock, no other thread is inside this listener.
    paramManager->removeParameterListener (paramID, this);
}

void MultiStateButton::setStateLabel (int index, juce::String text)
{
    if (auto* label = labels[index])
        label->setText (text, juce::dontSendNotification);
}

void MultiStateButton::paint (juce::Graphics&) {}

void MultiStateButton::resized()
{
    const auto columnWidth = getWidth() / numStates;
    const auto top = getHeight() / 2;
    const auto rowHeight = getHeight() - top;

    for (int i = 0; i < numStates; ++i)
    {
        labels[i]->setBounds (i * columnWidth, 0, columnWidth, rowHeight);
        buttons[i]->setBounds (juce::Rectangle<int> (i * columnWidth, top, columnWidth, rowHeight).expanded (glowRoom));
    }
}

void MultiStateButton::buttonClicked (juce::Button* button)
{
    // The radio group switching the lit button off reports it first: the final click wins.
    for (int i = 0; i < numStates; ++i)
        if (buttons[i] == button)
            paramManager->setValue (paramID, (float) i);
}

void MultiStateButton::parameterChanged (const juce::String&, float)
{
    handOver.changed();
}

void MultiStateButton::handleAsyncUpdate()
{
    const auto value = paramManager->getValue (paramID);
    // Truncated, not rounded; a value that no button shows (NaN too) lights none.
    const auto state = value > -1.0f && value < (float) numStates ? (int) value : -1;
    for (int i = 0; i < numStates; ++i)
        buttons[i]->setToggleState (i == state, juce::dontSendNotification);
}
} // namespace quendril
