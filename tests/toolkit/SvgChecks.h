#pragma once

#include "tests/support/GuiTestSupport.h"

/** Checks for the embedded SVG pictures: the widgets draw them with drawWithin, which fits the
    union of the path bounds, and recolour them by replacing one exact colour, their ink. */
namespace guitest
{
struct EmbeddedSvg
{
    const char* data;
    int size;
    int width;
    int height;
    juce::Colour ink;
};

inline std::unique_ptr<juce::Drawable> drawable (const EmbeddedSvg& svg)
{
    return juce::Drawable::createFromImageData (svg.data, (size_t) svg.size);
}

/** Anything short of the artboard would be drawn enlarged and off-centre. */
inline void expectPathsSpanTheArtboard (const EmbeddedSvg& svg)
{
    const auto picture = drawable (svg);
    ASSERT_NE (picture, nullptr);
    const auto bounds = picture->getDrawableBounds();
    EXPECT_NEAR (bounds.getX(), 0.0f, 0.01f);
    EXPECT_NEAR (bounds.getY(), 0.0f, 0.01f);
    EXPECT_NEAR (bounds.getRight(), (float) svg.width, 0.01f);
    EXPECT_NEAR (bounds.getBottom(), (float) svg.height, 0.01f);
}

/** Its size in the width and height attributes, and nothing but paths filled with its ink: no
    text (fonts differ between machines), bitmap, opacity, gradient, stroke or style that could
    carry a colour replaceColour does not reach. */
inline void expectOnlyPathsInItsInk (const EmbeddedSvg& svg)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (svg.data, svg.size));
    ASSERT_NE (xml, nullptr);
    ASSERT_TRUE (xml->hasTagName ("svg"));
    EXPECT_EQ (xml->getIntAttribute ("width"), svg.width);
    EXPECT_EQ (xml->getIntAttribute ("height"), svg.height);

    const juce::StringArray allowed { "d", "fill", "fill-rule" };
    int paths = 0;
    for (auto* element : xml->getChildIterator())
    {
        ASSERT_TRUE (element->hasTagName ("path")) << element->getTagName();
        for (int i = 0; i < element->getNumAttributes(); ++i)
            EXPECT_TRUE (allowed.contains (element->getAttributeName (i))) << element->getAttributeName (i);
        EXPECT_EQ (element->getStringAttribute ("fill"), "#" + svg.ink.toDisplayString (false));
        ++paths;
    }
    EXPECT_GT (paths, 0);
}

/** Drawn at four times its size with its ink replaced by red, every inked pixel is red. */
inline void expectReplacedColourEverywhere (const EmbeddedSvg& svg)
{
    auto picture = drawable (svg);
    ASSERT_NE (picture, nullptr);
    ASSERT_TRUE (picture->replaceColour (svg.ink, juce::Colours::red));

    const auto scale = 4;
    juce::Image image (juce::Image::ARGB, svg.width * scale, svg.height * scale, true);
    {
        juce::Graphics g (image);
        picture->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }

    int inked = 0, otherColour = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = pixels.getPixelColour (x, y);
            if (pixel.getAlpha() == 0)
                continue;
            ++inked;
            // Edge pixels are red at part alpha; their unpremultiplied colour is still red.
            if (pixel.getAlpha() > 32 && ! near (pixel.withAlpha ((juce::uint8) 255), juce::Colours::red, 24))
                ++otherColour;
        }
    }
    EXPECT_GT (inked, image.getWidth() * image.getHeight() / 10);
    EXPECT_EQ (otherColour, 0);
}
} // namespace guitest
