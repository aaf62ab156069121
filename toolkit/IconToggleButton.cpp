#include "toolkit/IconToggleButton.h"

#include "toolkit/ColourIds.h"
#include "toolkit/ShowsOn.h"

namespace quendril
{
namespace
{
constexpr int margin = 2;
} // namespace

IconToggleButton::IconToggleButton (ParameterManager& registry, juce::String id)
    : paramManager (registry), paramID (std::move (id))
{
    if (paramID.isNotEmpty())
        attachment = std::make_unique<ButtonAttachment> (paramManager, paramID, *this);
}

// The icon goes before the attachment: members are declared the other way round.
IconToggleButton::~IconToggleButton()
{
    icon.reset();
}

void IconToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto area = getLocalBounds().reduced (margin).toFloat();
    const auto side = std::min (area.getWidth(), area.getHeight());
    if (icon == nullptr || side <= 0.0f)
        return;

    const auto hovered = isMouseOverOrDragging();
    const auto colourId = showsOn (*this) ? (hovered ? quendril::ColourIds::IconToggle::iconOnHovered : quendril::ColourIds::IconToggle::iconOn)
                                          : (hovered ? quendril::ColourIds::IconToggle::iconOffHovered : quendril::ColourIds::IconToggle::iconOff);

    // A fresh copy each time, so an icon the owner replaces shows at the next paint.
    auto tinted = icon->createCopy();
    tinted->replaceColour (juce::Colours::white, findColour (colourId, true));

    tinted->drawWithin (g, juce::Rectangle<float> (side, side).withCentre (area.getCentre()),
                        juce::RectanglePlacement::centred, 1.0f);
}
} // namespace quendril
