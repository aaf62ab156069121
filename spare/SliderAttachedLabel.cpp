#include "spare/SliderAttachedLabel.h"

#include "toolkit/ColourIds.h"
#include "toolkit/Fonts.h"

namespace quendril
{
SliderAttachedLabel::SliderAttachedLabel (ControlAttachedLabelEmitter& source, float height)
    : emitter (source), fontHeight (height)
{
    emitter.addListener (this);
}

SliderAttachedLabel::~SliderAttachedLabel()
{
    emitter.removeListener (this);
}

void SliderAttachedLabel::attachedTextChanged (const juce::String& newText)
{
    text = newText;
    repaint();
}

void SliderAttachedLabel::paint (juce::Graphics& g)
{
    // Nothing to show yet; also spares a colour lookup a bare look-and-feel would not answer.
    if (text.isEmpty())
        return;

    g.setColour (findColour (ColourIds::AttachedLabel::text, false));
    g.setFont (QuicksandRegular.withPointHeight (fontHeight));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}
} // namespace quendril
