/*
 * Checks the embedded image resources: each PNG in pngs decodes through the image cache at its
 * listed pixel size, and each SVG in svgs parses to a drawable whose bounds span its artboard,
 * holds only white-filled paths and turns fully red after replaceColour. Each table row feeds a
 * parameterised suite through ValuesIn, and resourceName gives each instance that row's name. The
 * plain FrameworkImages tests reach rows of pngs by index (0 the round button, 1 the inner shadow,
 * 2 to 5 the slope icons), so reordering that table changes what they inspect.
 */
#include "tests/gui/GuiTestSupport.h"

#include "QuendrilData.h"

namespace
{
// One row per embedded asset; width and height are the expected pixel size of a PNG, and for an
// SVG both its width and height attributes and the far edges of its drawable bounds.
struct Resource
{
    const char* name;
    const char* data;
    int size;
    int width;
    int height;
};

// Lets gtest print a parameter in failure output as its name alone, rather than as the raw struct.
std::ostream& operator<< (std::ostream& out, const Resource& resource) { return out << resource.name; }

// Test instance names come from here, so the names in both tables must stay unique and use only
// letters, digits and underscores.
std::string resourceName (const ::testing::TestParamInfo<Resource>& param) { return param.param.name; }

const Resource pngs[] = {
    { "round_button", QuendrilData::round_button_png, QuendrilData::round_button_pngSize, 41, 41 },
    { "innershadow", QuendrilData::innershadow_png, QuendrilData::innershadow_pngSize, 102, 24 },
    { "filter_slope_0_icon", QuendrilData::filter_slope_0_icon_png, QuendrilData::filter_slope_0_icon_pngSize, 102, 30 },
    { "filter_slope_1_icon", QuendrilData::filter_slope_1_icon_png, QuendrilData::filter_slope_1_icon_pngSize, 102, 30 },
    { "filter_slope_2_icon", QuendrilData::filter_slope_2_icon_png, QuendrilData::filter_slope_2_icon_pngSize, 102, 30 },
    { "filter_slope_3_icon", QuendrilData::filter_slope_3_icon_png, QuendrilData::filter_slope_3_icon_pngSize, 102, 30 },
    { "slider", QuendrilData::slider_png, QuendrilData::slider_pngSize, 164, 164 },
};

// All of them are authored in pure white, so replaceColour can give them any colour.
const Resource svgs[] = {
    { "save_icon", QuendrilData::save_icon_svg, QuendrilData::save_icon_svgSize, 24, 17 },
    { "drywet_lock", QuendrilData::drywet_lock_svg, QuendrilData::drywet_lock_svgSize, 9, 13 },
    { "info", QuendrilData::info_svg, QuendrilData::info_svgSize, 20, 20 },
    { "enter_icon", QuendrilData::enter_icon_svg, QuendrilData::enter_icon_svgSize, 21, 21 },
};

// Yields an invalid image when the bytes do not decode, so every caller checks isValid before
// reading sizes or pixels.
juce::Image decode (const Resource& resource)
{
    return juce::ImageCache::getFromMemory (resource.data, resource.size);
}

// Yields null when the bytes cannot be read as a drawable; callers assert non-null before using
// it.
std::unique_ptr<juce::Drawable> drawable (const Resource& resource)
{
    return juce::Drawable::createFromImageData (resource.data, (size_t) resource.size);
}

class EmbeddedPng : public ::testing::TestWithParam<Resource>
{
};

class EmbeddedSvg : public ::testing::TestWithParam<Resource>
{
};
} // namespace

TEST_P (EmbeddedPng, DecodesAtItsPixelSize)
{
    const auto image = decode (GetParam());
    // An invalid image would report zero sizes; the assert stops the test first so only a decode
    // failure is reported.
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), GetParam().width);
    EXPECT_EQ (image.getHeight(), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P (Toolkit, EmbeddedPng, ::testing::ValuesIn (pngs),
                          resourceName);

TEST_P (EmbeddedSvg, DecodesWithPathsSpanningItsArtboard)
{
    const auto icon = drawable (GetParam());
    ASSERT_NE (icon, nullptr);
    // drawWithin fits these bounds, not the view box: anything short of the artboard would
    // come out enlarged and off-centre.
    const auto bounds = icon->getDrawableBounds();
    EXPECT_NEAR (bounds.getX(), 0.0f, 0.01f);
    EXPECT_NEAR (bounds.getY(), 0.0f, 0.01f);
    EXPECT_NEAR (bounds.getRight(), (float) GetParam().width, 0.01f);
    EXPECT_NEAR (bounds.getBottom(), (float) GetParam().height, 0.01f);
}

TEST_P (EmbeddedSvg, IsPlainWhitePathsOnly)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (GetParam().data, GetParam().size));
    ASSERT_NE (xml, nullptr);
    ASSERT_TRUE (xml->hasTagName ("svg"));
    EXPECT_EQ (xml->getIntAttribute ("width"), GetParam().width);
    EXPECT_EQ (xml->getIntAttribute ("height"), GetParam().height);

    // No text (fonts differ between machines), no opacity, gradient, stroke or style that could
    // carry a colour replaceColour does not reach.
    const juce::StringArray allowed { "d", "fill", "fill-rule" };
    int paths = 0;
    // Only direct children of the svg element are visited, so a group fails the path check instead
    // of being searched.
    for (auto* element : xml->getChildIterator())
    {
        ASSERT_TRUE (element->hasTagName ("path")) << element->getTagName();
        for (int i = 0; i < element->getNumAttributes(); ++i)
            EXPECT_TRUE (allowed.contains (element->getAttributeName (i))) << element->getAttributeName (i);
        EXPECT_EQ (element->getStringAttribute ("fill"), "#FFFFFF");
        ++paths;
    }
    // An svg with no children would pass the loop untouched; this makes it fail.
    EXPECT_GT (paths, 0);
}

TEST_P (EmbeddedSvg, TakesTheReplacedColourEverywhere)
{
    auto icon = drawable (GetParam());
    ASSERT_NE (icon, nullptr);
    ASSERT_TRUE (icon->replaceColour (juce::Colours::white, juce::Colours::red));

    // Rendering at four times the artboard makes most inked pixels interior rather than
    // anti-aliased edges: info at 20 by 20 becomes 80 by 80, 6400 pixels, of which more than 640
    // must be inked.
    const auto scale = 4;
    juce::Image image (juce::Image::ARGB, GetParam().width * scale, GetParam().height * scale, true);
    {
        // The Graphics is scoped so it is destroyed before any pixel is read back.
        juce::Graphics g (image);
        icon->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }

    int inked = 0, otherColour = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // The image was created cleared, so zero alpha means nothing was drawn there.
            if (pixel.getAlpha() == 0)
                continue;
            ++inked;
            // Edge pixels are red at part alpha; their unpremultiplied colour is still red.
            if (pixel.getAlpha() > 32 && ! guitest::near (pixel.withAlpha ((juce::uint8) 255), juce::Colours::red, 24))
                ++otherColour;
        }
    }
    // At least a tenth of the canvas must carry ink, so an icon that draws almost nothing cannot
    // pass just by having no wrong colour.
    EXPECT_GT (inked, image.getWidth() * image.getHeight() / 10);
    EXPECT_EQ (otherColour, 0);
}

INSTANTIATE_TEST_SUITE_P (Toolkit, EmbeddedSvg, ::testing::ValuesIn (svgs),
                          resourceName);

TEST (FrameworkImages, KnobCapLeavesAMarginForTheRingDrawnBelowIt)
{
    // Row 0 is the 41 by 41 button, so (20, 20) is its centre and (0, 0) its corner.
    const auto cap = decode (pngs[0]);
    ASSERT_TRUE (cap.isValid());
    EXPECT_EQ (cap.getPixelAt (20, 20).getAlpha(), 255);
    EXPECT_EQ (cap.getPixelAt (0, 0).getAlpha(), 0);
    // The thumbs stroke their ring a few pixels inside the square the cap is drawn into.
    EXPECT_LT (cap.getPixelAt (2, 20).getAlpha(), 64);
    EXPECT_LT (cap.getPixelAt (20, 38).getAlpha(), 96); // the shadow falls below
}

TEST (FrameworkImages, InnerShadowCoversTheBoxAndDarkensFromTheTop)
{
    const auto shadow = decode (pngs[1]);
    ASSERT_TRUE (shadow.isValid());
    // Both corners and the centre of the 102 by 24 image must be fully opaque.
    for (const auto& [x, y] : { std::pair { 0, 0 }, { 51, 12 }, { 101, 23 } })
        EXPECT_EQ (shadow.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
    // Both the top and the bottom row at the middle column must be darker than the centre.
    EXPECT_LT (shadow.getPixelAt (51, 0).getBrightness(), shadow.getPixelAt (51, 12).getBrightness());
    EXPECT_LT (shadow.getPixelAt (51, 23).getBrightness(), shadow.getPixelAt (51, 12).getBrightness());
}

TEST (FrameworkImages, SlopeIconsAreWhiteAndTheirCutOffRisesWithTheIndex)
{
    int previousKnee = -1;
    // Index 0 to 3 maps to rows 2 to 5, the four slope icons in order.
    for (int index = 0; index < 4; ++index)
    {
        const auto icon = decode (pngs[2 + index]);
        ASSERT_TRUE (icon.isValid());

        // The knee: the first column whose curve (its topmost solid pixel) has left the flat
        // level of the first column.
        const auto topOfCurve = [&icon] (int x) {
            for (int y = 0; y < icon.getHeight(); ++y)
                if (icon.getPixelAt (x, y).getAlpha() > 200)
                    return y;
            // A column with no pixel above alpha 200 reports the full height, which always counts
            // as off the flat level.
            return icon.getHeight();
        };
        // Column 2 is the reference level, and the scan starts there.
        const auto flat = topOfCurve (2);
        int knee = 2;
        // A column stays flat while its top is at most 2 pixels lower than the reference: with
        // flat 10, a top at 13 ends the scan. If no column leaves, knee reaches the width, 102,
        // and the final check fails.
        while (knee < icon.getWidth() && topOfCurve (knee) <= flat + 2)
            ++knee;

        // previousKnee starts at -1, so the first icon always passes and each later one must bend
        // strictly further right.
        EXPECT_GT (knee, previousKnee) << "icon " << index;
        previousKnee = knee;

        for (int y = 0; y < icon.getHeight(); ++y)
            for (int x = 0; x < icon.getWidth(); ++x)
            {
                const auto pixel = icon.getPixelAt (x, y);
                if (pixel.getAlpha() > 32)
                {
                    // ASSERT ends the test at the first non-white pixel rather than reporting
                    // every one; pixels at alpha 32 or below go unchecked.
                    ASSERT_GT (pixel.getBrightness(), 0.95f) << "icon " << index << " at " << x << ", " << y;
                    ASSERT_LT (pixel.getSaturation(), 0.05f) << "icon " << index << " at " << x << ", " << y;
                }
            }
    }
    // previousKnee now holds the last icon's knee.
    EXPECT_LT (previousKnee, 102) << "the highest cut-off still bends down inside the picture";
}
