/*
 * Binds a slider to one host parameter in both directions: the ParameterManagerAttachment carries
 * parameter changes to the slider, and the Slider::Listener callbacks carry slider changes to the
 * parameter. The constructor resolves the parameter first, so a bad identifier throws before
 * anything is hooked up. It then routes text conversion through the parameter and gives the slider
 * a range whose snapping goes through linkedSnap. Only after showing the current value does it
 * start listening.
 */
#include "spare/LinkedSliderAttachment.h"

#include <stdexcept>

namespace quendril
{
namespace
{
using LinkInfo = ParameterManager::LinkInfo;
using Range = juce::NormalisableRange<float>;

juce::RangedAudioParameter& hostParameter (ParameterManager& manager, const juce::String& id)
{
    // Looking up the declaration before getParam makes an undeclared identifier throw
    // std::out_of_range and a declared one without a host parameter throw std::invalid_argument.
    manager.declarations.at (id); // an undeclared identifier throws here, before anything is attached

    if (auto* parameter = manager.getParam (id))
        return *parameter;

    throw std::invalid_argument ("not a host parameter: " + id.toStdString());
}

// Returns the first link that names the identifier in any of its three roles, so a later link for
// the same parameter is never consulted.
const LinkInfo* firstLinkNaming (const ParameterManager& manager, const juce::String& id)
{
    for (const auto& link : manager.links)
        if (link.firstParamId == id || link.secondParamId == id || link.switchParamId == id)
            return &link;

    return nullptr;
}
} // namespace

double LinkedSliderAttachment::linkedSnap (const ParameterManager& manager, const juce::String& id, double value)
{
    const auto& range = manager.declarations.at (id).range;
    const auto snapped = range.snapToLegalValue ((float) value);
    const auto* link = firstLinkNaming (manager, id);

    // With no link, a link of another kind, or the parameter acting as the link's switch, the
    // plain range snap is the whole result.
    if (link == nullptr || link->type != LinkInfo::MinimumGap || link->switchParamId == id)
        return (double) snapped;

    const bool isFirst = link->firstParamId == id;
    const auto gap = link->gap;

    // The limits come from the parameter's own range, not from its partner's value: the
    // registry keeps the two apart while they move.
    if (link->value == LinkInfo::Normalised)
    {
        const auto x = range.convertTo0to1 (snapped);
        return (double) range.convertFrom0to1 (isFirst ? juce::jmin (x, 1.0f - gap) : juce::jmax (x, gap));
    }

    // Example on a continuous range from 0 to 10 with a gap of 2: the first parameter at 9.5
    // becomes min(9.5, 8) = 8, and the second parameter at 1 becomes max(1, 2) = 2.
    return (double) (isFirst ? juce::jmin (snapped, range.end - gap) : juce::jmax (snapped, range.start + gap));
}

LinkedSliderAttachment::LinkedSliderAttachment (ParameterManager& manager, const juce::String& id, juce::Slider& s)
    : paramManager (manager), parameterID (id), slider (s), parameter (hostParameter (manager, id)),
      attachment (manager, id, [this] (float value) { slider.setValue ((double) value, juce::sendNotificationSync); })
{
    const auto& declaration = manager.declarations.at (id);

    // The parameter's reading of the text is clamped to 0..1 before conversion, so text beyond the
    // range lands on the nearer end.
    slider.valueFromTextFunction = [&p = parameter] (const juce::String& text)
    {
        return (double) p.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, p.getValueForText (text)));
    };
    slider.textFromValueFunction = [&p = parameter] (double value)
    {
        return p.getText (p.convertTo0to1 ((float) value), 0);
    };

    // The slider's range calls these with its own start and end. Each call writes those bounds
    // into a copy of the declared range and then applies the chosen member conversion, so the
    // declared range's mapping is kept.
    auto through = [r = declaration.range] (float (Range::*convert) (float) const noexcept)
    {
        return [copy = r, convert] (double start, double end, double value) mutable
        {
            copy.start = (float) start;
            copy.end = (float) end;
            return (double) (copy.*convert) ((float) value);
        };
    };
    juce::NormalisableRange<double> range { (double) declaration.range.start, (double) declaration.range.end,
                                            through (&Range::convertFrom0to1), through (&Range::convertTo0to1),
                                            [&m = paramManager, id] (double, double, double value) { return linkedSnap (m, id, value); } };
    range.interval = (double) declaration.range.interval;
    slider.setNormalisableRange (range);
    // The double-click value is the declared default after gap snapping, so a reset never lands
    // inside the room the link keeps clear.
    slider.setDoubleClickReturnValue (true, linkedSnap (manager, id, (double) declaration.defaultValue));

    // This runs before addListener, so showing the current value does not write it back to the
    // parameter.
    slider.setValue ((double) attachment.getLastValue(), juce::sendNotificationSync);
    slider.addListener (this);
}

LinkedSliderAttachment::~LinkedSliderAttachment()
{
    slider.removeListener (this);
}

void LinkedSliderAttachment::sendToParameter (float plainValue)
{
    const auto normalised = parameter.convertTo0to1 (plainValue);

    // A slider update that follows a parameter change finds the value in place and starts no
    // second gesture.
    if (parameter.getValue() == normalised)
        return;

    // Outside a drag, each value change gets a gesture of its own; inside a drag,
    // sliderDragStarted has already opened the gesture.
    if (! isDragging)
        parameter.beginChangeGesture();

    parameter.setValueNotifyingHost (normalised);

    if (! isDragging)
        parameter.endChangeGesture();
}

void LinkedSliderAttachment::sliderValueChanged (juce::Slider* changed)
{
    sendToParameter ((float) changed->getValue());
}

void LinkedSliderAttachment::sliderDragStarted (juce::Slider*)
{
    parameter.beginChangeGesture();
    isDragging = true;
}

void LinkedSliderAttachment::sliderDragEnded (juce::Slider*)
{
    parameter.endChangeGesture();
    isDragging = false;
}
} // namespace quendril
