#include "spare/HorizontalSlider.h"

#include "framework/attachments/SliderAttachment.h"

#include <cmath>
#include <stdexcept>

namespace quendril
{
namespace
{
constexpr int maximumTextLength = 100;

const juce::String& declaredOrEmpty (const ParameterManager& manager, const juce::String& id)
{
    if (id.isNotEmpty() && manager.params.find (id) == manager.params.end())
        throw std::out_of_range ("undeclared parameter: " + id.toStdString());
    return id;
}
} // namespace

HorizontalSlider::HorizontalSlider (ParameterManager& manager, const juce::String& id,
                                    float holdTime, juce::String fallbackText)
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox),
      ControlAttachedLabelEmitter (holdTime, std::move (fallbackText)),
      paramManager (manager),
      paramID (declaredOrEmpty (manager, id))
{
    setLookAndFeel (&lnf);

    if (paramID.isNotEmpty())
        attachment = std::make_unique<SliderAttachment> (paramManager, paramID, *this);

    // The attachment moves the slider only when the value differs from the slider's own start,
    // so take the first value text here: the labels then show a real value on first activation.
    valueChanged();
}

HorizontalSlider::~HorizontalSlider()
{
    setLookAndFeel (nullptr);
}

void HorizontalSlider::mouseEnter (const juce::MouseEvent& event)
{
    juce::Slider::mouseEnter (event);

    if (isEnabled())
        activate();
}

void HorizontalSlider::mouseExit (const juce::MouseEvent& event)
{
    juce::Slider::mouseExit (event);

    if (isEnabled())
        deactivate();
}

void HorizontalSlider::paint (juce::Graphics& g)
{
    // setAlpha repaints only when the opacity changes.
    setAlpha (isEnabled() ? 1.0f : 0.5f);
    juce::Slider::paint (g);
}

void HorizontalSlider::resized()
{
    juce::Slider::resized();
}

void HorizontalSlider::valueChanged()
{
    if (paramID.isEmpty())
        return;

    const auto& declaration = paramManager.params.at (paramID);
    const auto value = getValue();

    // Converting a non-finite value to an index is undefined; keep the last good text.
    if (! std::isfinite (value))
        return;

    if (declaration.type == ParameterManager::ParamData::Choice)
        setText (declaration.stringFromInt ((int) value, maximumTextLength));
    else
        setText (declaration.stringFromValue ((float) value, maximumTextLength));
}
} // namespace quendril
