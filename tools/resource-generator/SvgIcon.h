#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace resources
{
/** An icon made of filled paths, written as an SVG of width x height units whose every path is
    filled #FFFFFF, or #000000 for drawings shown through the logo component (which turns black
    into white): the widgets recolour one exact colour (replaceColour), so there is no opacity,
    gradient, stroke or text. juce::Drawable::drawWithin fits the union of the path bounds, not
    the view box, so the paths must reach all four edges of the artboard; toSvg() refuses an
    icon that does not. */
class SvgIcon
{
public:
    SvgIcon (int width, int height, juce::Colour fill = juce::Colours::white);

    /** Adds one filled path; evenOdd makes its inner contours holes (a ring, a keyhole). */
    SvgIcon& add (const juce::Path& path, bool evenOdd = false);

    juce::MemoryBlock toSvg() const;

    /** A quarter of a circle as one cubic, from the point at fromDegrees to the one at
        fromDegrees + 90 or - 90 (clockwise when positive; 0 is 3 o'clock, 90 is 6 o'clock,
        in screen coordinates), continuing the current sub-path. Its control points lie on the
        circle's bounding box, so the path bounds stay those of the circle. */
    static void quarterArc (juce::Path& path, juce::Point<float> centre, float radius, int fromDegrees, bool clockwise);

private:
    struct Shape
    {
        juce::Path path;
        bool evenOdd;
    };

    int width, height;
    juce::Colour fill;
    std::vector<Shape> shapes;
};
} // namespace resources
