/*
 * Paints a vector drawing with its black turned white, either alone in a square centred on the
 * component or in the left half with the caption in light italic type to its right. Each paint
 * works on a fresh copy of the drawing, so the owner's drawable keeps its colours. There is no
 * layout step: the size is read at every paint.
 */
#include "toolkit/QuendrilLogoComponent.h"

#include "toolkit/Fonts.h"

namespace quendril
{
namespace
{
constexpr float captionGap = 7.0f;
constexpr float captionPointHeight = 36.0f;
} // namespace

QuendrilLogoComponent::QuendrilLogoComponent()
    : caption ("Brimblecast")
{
}

// Empty, because paint derives every position from the current size.
void QuendrilLogoComponent::resized()
{
}

void QuendrilLogoComponent::paint (juce::Graphics& g)
{
    if (drawable == nullptr)
        return;

    auto copy = drawable->createCopy();
    copy->replaceColour (juce::Colours::black, juce::Colours::white);

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    if (showCaption == 0)
    {
        // The larger side: for 200 by 100 the square is (0, -50, 200, 200), so the drawing can
        // spill past the shorter side.
        const auto side = std::max ({ width, height, 0.0f });
        copy->drawWithin (g, { width / 2.0f - side / 2.0f, height / 2.0f - side / 2.0f, side, side },
                          juce::RectanglePlacement::centred, 1.0f);
        return;
    }

    // With a caption, the drawing is fitted into the left half and the caption starts 7 pixels
    // right of the middle.
    copy->drawWithin (g, { 0.0f, 0.0f, width / 2.0f, height }, juce::RectanglePlacement::centred, 1.0f);
    g.setColour (juce::Colours::white);
    g.setFont (InterLightItalic.withPointHeight (captionPointHeight));
    g.drawText (caption, juce::Rectangle<float> (width / 2.0f + captionGap, 0.0f, width - width / 2.0f, height),
                juce::Justification::centredLeft, true);
}
} // namespace quendril
