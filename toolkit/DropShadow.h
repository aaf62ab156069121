#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace quendril
{
class GaussianBoxBlur;

/** A soft outer shadow of a path: the path's shape, grown by the spread, moved by the offset and
    blurred by the radius, drawn in the shadow's colour over whatever is already there.

    The blurred shape is rendered at the graphics context's pixel scale and kept: painting the same
    path at the same scale again only draws the kept image, and recolouring does not blur again. A
    few shapes are kept at once, since one shadow often serves several paths within one paint. */
class DropShadow
{
public:
    /** `radius`: the blur radius in logical pixels, the distance over which the shadow fades (a
        Gaussian of standard deviation radius / 2, as a design tool's blur); 0 gives a sharp shadow.
        `spread`: grows (or, below 0, shrinks) the shape by that many pixels before it is blurred. */
    DropShadow (juce::Colour colour, int radius, juce::Point<int> offset = {}, int spread = 0);
    ~DropShadow();

    void setColor (juce::Colour newColour) noexcept { colour = newColour; }
    juce::Colour getColor() const noexcept { return colour; }

    /** Draws the path's shadow. An empty path, a path with non-finite coordinates or a transparent
        colour draws nothing. */
    void render (juce::Graphics& g, const juce::Path& path);

    /** How far beyond a shape's bounds, in logical pixels, its shadow may reach when drawn at the
        given pixel scale: what a component must repaint around a shape that changed. */
    float getReach (float scale) const noexcept;

    /** How many shapes this shadow has rasterised and blurred so far: each kept image counts once. */
    int getBlurCount() const noexcept { return blurCount; }

private:
    struct Shape;

    Shape* findShape (const juce::Path& path, float scale);
    Shape renderShape (const juce::Path& path, float scale, juce::Rectangle<int> area, const GaussianBoxBlur& blur);
    void drawShape (juce::Graphics& g, Shape& shape);

    juce::Colour colour;
    const int radius, spread;
    const juce::Point<int> offset;

    std::vector<Shape> shapes;
    juce::uint32 paintCounter = 0;
    int blurCount = 0;
    std::vector<juce::uint8> scratch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropShadow)
};
} // namespace quendril
