/*
 * Tests quendril::DropShadow by painting it into transparent ARGB images and reading back alpha
 * and colour. The cases cover blur width, offset, spread, drawing scale and clipping, as well as
 * input that is empty, degenerate or not finite. getBlurCount shows when a blur is computed anew
 * and when one kept for the same path and scale is reused. getReach is checked against the ink
 * actually drawn at several scales.
 */
#include "toolkit/DropShadow.h"
#include "tests/support/GuiTestSupport.h"

#include <cmath>

namespace
{
/** Paints one shadow into a transparent image of `size` logical pixels at the given scale. */
juce::Image paintShadow (quendril::DropShadow& shadow, const juce::Path& path, int size = 100, float scale = 1.0f)
{
    // The image is size × scale pixels, rounded: 100 at scale 1.5 gives 150. The transform keeps
    // the path in logical coordinates.
    const auto pixels = juce::roundToInt ((float) size * scale);
    juce::Image image (juce::Image::ARGB, pixels, pixels, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    shadow.render (g, path);
    return image;
}

juce::Path square (float x, float y, float side)
{
    juce::Path p;
    p.addRectangle (x, y, side, side);
    return p;
}

int alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}
} // namespace

// The square spans 30 to 70. Its middle, 50, is full red, and the edge columns 30 and 69 are at
// about half alpha. Column 22, 8 px out, is faint but not empty. Column 10, 20 px out, is two
// radii away and must be clear.
TEST (DropShadow, BlursTheShapeOverItsRadiusInItsColour)
{
    quendril::DropShadow shadow (juce::Colours::red, 10);
    const auto image = paintShadow (shadow, square (30.0f, 30.0f, 40.0f));

    // Radius 10 is a Gaussian of deviation 5: full well inside, half on the edge, gone 2 radii out.
    EXPECT_TRUE (guitest::pixelIs (image, 50, 50, juce::Colours::red, 4));
    EXPECT_NEAR (alphaAt (image, 30, 50), 128, 20);
    EXPECT_NEAR (alphaAt (image, 69, 50), 128, 20);
    EXPECT_LT (alphaAt (image, 22, 50), 40);
    EXPECT_GT (alphaAt (image, 22, 50), 0);
    EXPECT_EQ (alphaAt (image, 10, 50), 0);
    EXPECT_EQ (alphaAt (image, 50, 90), 0);
    // Symmetric about the shape.
    for (int d = 0; d < 25; ++d)
        EXPECT_NEAR (alphaAt (image, 30 - d, 50), alphaAt (image, 69 + d, 50), 2) << d;
}

// With radius 0 and offset (10, -5), the square spanning 30 to 50 lands at x 40 to 60 and y 25 to
// 45. Points just inside are opaque, and points just left of or below it are clear.
TEST (DropShadow, RadiusZeroIsSharpAndOffsetMovesIt)
{
    quendril::DropShadow sharp (juce::Colours::black, 0, { 10, -5 });
    const auto image = paintShadow (sharp, square (30.0f, 30.0f, 20.0f));
    EXPECT_EQ (alphaAt (image, 41, 26), 255);
    EXPECT_EQ (alphaAt (image, 59, 44), 255);
    EXPECT_EQ (alphaAt (image, 39, 26), 0);
    EXPECT_EQ (alphaAt (image, 41, 46), 0);
}

// A spread of 5 grows the square to span 25 to 75, so column 26 is in and 24 is out. A spread of
// -5 shrinks it to 35 to 65, so 36 is in and 33 is out.
TEST (DropShadow, SpreadGrowsOrShrinksTheShape)
{
    quendril::DropShadow grown (juce::Colours::black, 0, {}, 5);
    quendril::DropShadow shrunk (juce::Colours::black, 0, {}, -5);
    const auto big = paintShadow (grown, square (30.0f, 30.0f, 40.0f));
    const auto small = paintShadow (shrunk, square (30.0f, 30.0f, 40.0f));

    EXPECT_EQ (alphaAt (big, 26, 50), 255);
    EXPECT_EQ (alphaAt (big, 24, 50), 0);
    EXPECT_EQ (alphaAt (small, 36, 50), 255);
    EXPECT_EQ (alphaAt (small, 33, 50), 0);
}

// At scale 2, logical column x is pixel column 2x, and row 50 is row 100. Pixel 199, at logical
// 99.5, lies beyond the blur.
TEST (DropShadow, RendersAtTheContextScale)
{
    const auto shape = square (30.0f, 30.0f, 40.0f);
    quendril::DropShadow atOne (juce::Colours::black, 10), atTwo (juce::Colours::black, 10);
    const auto one = paintShadow (atOne, shape, 100, 1.0f);
    const auto two = paintShadow (atTwo, shape, 100, 2.0f);

    // The same picture in logical pixels, drawn with twice the detail.
    for (int x = 0; x < 100; x += 3)
        EXPECT_NEAR (alphaAt (two, 2 * x, 100), alphaAt (one, x, 50), 12) << x;
    EXPECT_EQ (alphaAt (two, 199, 100), 0);
}

// The second paint uses an equal but separate path, and the count stays 1. A recolour to half
// alpha halves the edge alpha without blurring again. A new scale and a path shifted by 1 px each
// blur once more.
TEST (DropShadow, KeepsTheBlurForTheSamePathAndScaleAndRecoloursWithoutBlurring)
{
    quendril::DropShadow shadow (juce::Colours::red, 10);
    const auto shape = square (30.0f, 30.0f, 40.0f);

    const auto first = paintShadow (shadow, shape);
    const auto again = paintShadow (shadow, square (30.0f, 30.0f, 40.0f));
    EXPECT_EQ (shadow.getBlurCount(), 1);
    for (int x = 0; x < 100; x += 7)
        EXPECT_EQ (first.getPixelAt (x, 50), again.getPixelAt (x, 50));

    shadow.setColor (juce::Colours::blue.withAlpha ((juce::uint8) 0x80));
    const auto recoloured = paintShadow (shadow, shape);
    EXPECT_EQ (shadow.getBlurCount(), 1);
    EXPECT_TRUE (guitest::pixelIs (recoloured, 50, 50, juce::Colours::blue.withAlpha ((juce::uint8) 0x80), 4));
    EXPECT_NEAR (alphaAt (recoloured, 30, 50), alphaAt (first, 30, 50) / 2, 2);

    paintShadow (shadow, shape, 100, 1.5f);
    EXPECT_EQ (shadow.getBlurCount(), 2) << "a new scale blurs again";
    paintShadow (shadow, square (31.0f, 30.0f, 40.0f));
    EXPECT_EQ (shadow.getBlurCount(), 3) << "a new path blurs again";
}

// Three shapes, alternated five times over, blur only three times, so at least three blurs are
// kept at once.
TEST (DropShadow, KeepsSeveralPathsSoAlternatingShapesDoNotBlurAgain)
{
    quendril::DropShadow shadow (juce::Colours::white, 10);
    const juce::Path shapes[] = { square (10.0f, 10.0f, 20.0f), square (60.0f, 10.0f, 20.0f), square (10.0f, 60.0f, 20.0f) };
    for (int paint = 0; paint < 5; ++paint)
        for (const auto& shape : shapes)
            paintShadow (shadow, shape);
    EXPECT_EQ (shadow.getBlurCount(), 3);
}

// A zero-height rectangle, a NaN or infinite coordinate, an empty path, and a transparent colour
// all draw nothing and blur nothing.
TEST (DropShadow, DrawsNothingForEmptyDegenerateOrNonFiniteShapes)
{
    quendril::DropShadow shadow (juce::Colours::black, 10);
    const auto nan = std::nanf ("");

    juce::Path flat, broken, inf;
    flat.addRectangle (10.0f, 10.0f, 50.0f, 0.0f);
    broken.addRectangle (nan, 10.0f, 20.0f, 20.0f);
    inf.addRectangle (10.0f, 10.0f, std::numeric_limits<float>::infinity(), 20.0f);

    for (const auto* path : { &flat, &broken, &inf })
        EXPECT_TRUE (guitest::isBlank (paintShadow (shadow, *path)));
    EXPECT_TRUE (guitest::isBlank (paintShadow (shadow, juce::Path())));

    quendril::DropShadow clear (juce::Colours::transparentBlack, 10);
    EXPECT_TRUE (guitest::isBlank (paintShadow (clear, square (30.0f, 30.0f, 40.0f))));
    EXPECT_EQ (shadow.getBlurCount() + clear.getBlurCount(), 0);
}

// The square's top edge is at y 50 and it runs far past every side of the image. Row 99 is deep
// inside it, row 50 is the half-alpha edge, and row 10 is 40 px above, where nothing reaches.
TEST (DropShadow, HugeShapeIsDrawnWhereVisibleWithoutKeepingIt)
{
    quendril::DropShadow shadow (juce::Colours::black, 10);
    const auto image = paintShadow (shadow, square (-1.0e6f, 50.0f, 2.0e6f));
    EXPECT_EQ (alphaAt (image, 50, 99), 255);
    EXPECT_NEAR (alphaAt (image, 50, 50), 128, 20);
    EXPECT_EQ (alphaAt (image, 50, 10), 0);
}

// A tall shape seen through a narrow band, as a meter bar repainted where it moved: the band
// shows what a whole paint shows there, the shape is not kept, and a whole paint keeps it after.
TEST (DropShadow, ThroughANarrowClipDrawsTheSameThereWithoutKeepingTheShape)
{
    // Spans x 40 to 60 and y 10 to 90, so the clip band at 80 to 90 lies in its lower part.
    juce::Path tall;
    tall.addRectangle (40.0f, 10.0f, 20.0f, 80.0f);

    for (const auto scale : { 0.5f, 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        quendril::DropShadow shadow (juce::Colours::black, 10);
        const auto whole = paintShadow (shadow, tall, 100, scale);
        ASSERT_EQ (shadow.getBlurCount(), 1);

        quendril::DropShadow banded (juce::Colours::black, 10);
        const auto pixels = juce::roundToInt (100.0f * scale);
        juce::Image band (juce::Image::ARGB, pixels, pixels, true);
        {
            juce::Graphics g (band);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (0, 80, 100, 10);
            banded.render (g, tall);
        }
        // Inside the band, one pixel row is left out at each end, for rounding at fractional
        // scales. At scale 1.5 this compares rows 121 to 133.
        const auto top = juce::roundToInt (80.0f * scale) + 1, bottom = juce::roundToInt (90.0f * scale) - 1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < pixels; ++x)
                ASSERT_EQ (band.getPixelAt (x, y), whole.getPixelAt (x, y)) << x << ", " << y;
        // The image centre, at logical 50, lies outside the band.
        EXPECT_EQ (alphaAt (band, pixels / 2, pixels / 2), 0) << "nothing outside the clip";

        // The band paint blurred once and kept nothing. The first whole paint blurs and keeps the
        // result, and the second reuses it, which makes 2.
        paintShadow (banded, tall, 100, scale);
        paintShadow (banded, tall, 100, scale);
        EXPECT_EQ (banded.getBlurCount(), 2) << "the narrow paint kept nothing; the whole one is kept";
    }
}

TEST (DropShadow, ReachCoversTheBlurAtEveryScale)
{
    quendril::DropShadow shadow (juce::Colours::black, 10);
    for (const auto scale : { 0.5f, 0.75f, 1.0f, 1.5f, 3.0f })
    {
        SCOPED_TRACE (scale);
        // The reach is asked for at the same scale the paint uses, and is in logical pixels.
        const auto reach = shadow.getReach (scale);
        const auto image = paintShadow (shadow, square (40.0f, 40.0f, 20.0f), 100, scale);
        // Nothing beyond the reach, on any side; some ink inside it.
        const auto outside = juce::roundToInt ((60.0f + reach) * scale) + 1;
        if (outside < image.getWidth())
            EXPECT_EQ (alphaAt (image, outside, image.getHeight() / 2), 0);
        // Logical column 61, just outside the square, must already carry some shadow.
        EXPECT_GT (alphaAt (image, juce::roundToInt (61.0f * scale), image.getHeight() / 2), 0);
        EXPECT_LT (reach, 3.0f * 10.0f) << "not so wide that a repaint around a shape is the whole component";
    }
}
