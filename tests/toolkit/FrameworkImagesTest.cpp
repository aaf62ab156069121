/*
 * Checks the images packed into QuendrilData. Each PNG must decode at its recorded pixel size, and
 * each SVG, taken as white, must pass the guitest SVG checks. A few PNGs are probed at chosen
 * pixels for the shape the controls rely on. A Resource row names an entry by its data pointer and
 * byte count plus its expected size, and decode and inWhite turn a row into an image or an
 * EmbeddedSvg. The named tests index pngs by position, so the table's order is part of what they
 * test.
 */
#include "tests/toolkit/SvgChecks.h"

#include "QuendrilData.h"

namespace
{
// One embedded resource and the width and height it must have in pixels; for an SVG these are the
// artboard size handed on to the checks.
struct Resource
{
    const char* name;
    const char* data;
    int size;
    int width;
    int height;
};

// Lets gtest print a failing parameter as its name rather than as raw bytes.
std::ostream& operator<< (std::ostream& out, const Resource& resource) { return out << resource.name; }

// Names each instantiated test after its resource, so a failure names the image instead of an
// index.
std::string resourceName (const ::testing::TestParamInfo<Resource>& param) { return param.param.name; }

// Order matters: the knob cap test uses pngs[0], the inner shadow test pngs[1], and the slope test
// pngs[2] to pngs[5] as icons 0 to 3.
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

juce::Image decode (const Resource& resource)
{
    // Bytes that do not decode give an invalid image, which every test checks with isValid before
    // reading pixels.
    return juce::ImageCache::getFromMemory (resource.data, resource.size);
}

guitest::EmbeddedSvg inWhite (const Resource& resource)
{
    // White is the colour the checks expect, since every SVG here is authored in white.
    return { resource.data, resource.size, resource.width, resource.height, juce::Colours::white };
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
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), GetParam().width);
    EXPECT_EQ (image.getHeight(), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P (Toolkit, EmbeddedPng, ::testing::ValuesIn (pngs),
                          resourceName);

TEST_P (EmbeddedSvg, DecodesWithPathsSpanningItsArtboard)
{
    guitest::expectPathsSpanTheArtboard (inWhite (GetParam()));
}

TEST_P (EmbeddedSvg, IsPlainWhitePathsOnly)
{
    guitest::expectOnlyPathsInItsInk (inWhite (GetParam()));
}

TEST_P (EmbeddedSvg, TakesTheReplacedColourEverywhere)
{
    guitest::expectReplacedColourEverywhere (inWhite (GetParam()));
}

INSTANTIATE_TEST_SUITE_P (Toolkit, EmbeddedSvg, ::testing::ValuesIn (svgs),
                          resourceName);

TEST (FrameworkImages, KnobCapLeavesAMarginForTheRingDrawnBelowIt)
{
    // round_button is 41 x 41: its centre (20, 20) must be opaque and its corner (0, 0) clear.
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
    // Two opposite corners and the centre of the 102 x 24 box must be fully opaque, so the shadow
    // covers the whole box.
    for (const auto& [x, y] : { std::pair { 0, 0 }, { 51, 12 }, { 101, 23 } })
        EXPECT_EQ (shadow.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
    // At the centre column both the top and the bottom row are darker than the middle row.
    EXPECT_LT (shadow.getPixelAt (51, 0).getBrightness(), shadow.getPixelAt (51, 12).getBrightness());
    EXPECT_LT (shadow.getPixelAt (51, 23).getBrightness(), shadow.getPixelAt (51, 12).getBrightness());
}

TEST (FrameworkImages, SlopeIconsAreWhiteAndTheirCutOffRisesWithTheIndex)
{
    // Starts below any possible knee so that icon 0 passes its comparison; after the loop it holds
    // icon 3's knee.
    int previousKnee = -1;
    for (int index = 0; index < 4; ++index)
    {
        const auto icon = decode (pngs[2 + index]);
        ASSERT_TRUE (icon.isValid());

        // The knee: the first column whose curve (its topmost solid pixel) has left the flat
        // level of the first column.
        const auto topOfCurve = [&icon] (int x) {
            // Returns the first row from the top with alpha above 200; a column with no such pixel
            // reports the image height.
            for (int y = 0; y < icon.getHeight(); ++y)
                if (icon.getPixelAt (x, y).getAlpha() > 200)
                    return y;
            return icon.getHeight();
        };
        // Column 2 is the flat reference level.
        const auto flat = topOfCurve (2);
        int knee = 2;
        // For example, with the flat level at 10, a column whose top is at 12 still counts as
        // flat, and one at 13 is the knee. If no column drops, knee ends at the width, 102.
        while (knee < icon.getWidth() && topOfCurve (knee) <= flat + 2)
            ++knee;

        // Each icon's knee must lie strictly to the right of the one before it.
        EXPECT_GT (knee, previousKnee) << "icon " << index;
        previousKnee = knee;

        for (int y = 0; y < icon.getHeight(); ++y)
            for (int x = 0; x < icon.getWidth(); ++x)
            {
                const auto pixel = icon.getPixelAt (x, y);
                if (pixel.getAlpha() > 32)
                {
                    // ASSERT ends the test at the first off-colour pixel instead of logging every
                    // one.
                    ASSERT_GT (pixel.getBrightness(), 0.95f) << "icon " << index << " at " << x << ", " << y;
                    ASSERT_LT (pixel.getSaturation(), 0.05f) << "icon " << index << " at " << x << ", " << y;
                }
            }
    }
    // A knee of 102 would mean icon 3 never bends within its 102 columns.
    EXPECT_LT (previousKnee, 102) << "the highest cut-off still bends down inside the picture";
}
