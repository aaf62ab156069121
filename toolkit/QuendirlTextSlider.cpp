#include "toolkit/QuendirlTextSlider.h"

#include "toolkit/ColourIds.h"
#include "toolkit/Fonts.h"

#include <algorithm>

namespace quendril
{
namespace
{
constexpr float cornerSize = 4.0f;
constexpr float textPointHeight = 11.0f;

// Inside the slider, ColourIds names juce::Slider's own.
namespace Ids = ColourIds::TextSlider;
} // namespace

QuendirlTextSlider::QuendirlTextSlider (ParameterManager& manager, juce::String const& id)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
      paramManager (manager), paramID (id), attachment (manager, paramID, *this)
{
}

QuendirlTextSlider::~QuendirlTextSlider() = default;

// The slider's own dragging and double-click reset never start, so no change gesture opens.
void QuendirlTextSlider::mouseDown (const juce::MouseEvent&) {}
void QuendirlTextSlider::mouseDrag (const juce::MouseEvent&) {}
void QuendirlTextSlider::mouseDoubleClick (const juce::MouseEvent&) {}

void QuendirlTextSlider::mouseUp (const juce::MouseEvent& event)
{
    juce::Slider::mouseUp (event);

    // Disabled components still get mouse events; a disabled box should not change anything.
    if (isEnabled())
        stepToNextValue();
}

void QuendirlTextSlider::stepToNextValue()
{
    const auto current = (int) getValue();
    const auto count = (int) std::max (getMaximum(), getMinimum()) + 1;

    // A range that lies wholly below zero has no values to step through from 0.
    if (count < 1)
        return;

    // No gesture: a single set. The box follows when the value comes back through the attachment.
    paramManager.setValue (paramID, (float) ((current + 1) % count));
}

juce::Colour QuendirlTextSlider::findTextColour() const
{
    const auto underMouse = isMouseOverOrDragging();
    const auto id = isEnabled() ? (underMouse ? Ids::textHovered : Ids::text)
                                : (underMouse ? Ids::textDisabledHovered : Ids::textDisabled);
    const auto* owner = getParentComponent();
    return (owner != nullptr ? owner : static_cast<const juce::Component*> (this))->findColour (id, true);
}

void QuendirlTextSlider::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();

    g.setColour (findColour (Ids::box, true));
    g.fillRoundedRectangle (bounds.toFloat().reduced (1.0f), cornerSize);

    g.setColour (findTextColour());
    g.setFont (InterBold.withPointHeight (textPointHeight));
    g.drawText (paramManager.params.at (paramID).stringFromInt ((int) getValue(), 0), bounds, juce::Justification::centred, true);
}
} // namespace quendril
