#include "toolkit/DropShadow.h"

#include "toolkit/GaussianBoxBlur.h"

#include <algorithm>
#include <cmath>

namespace quendril
{
namespace
{
/** Shapes kept per shadow: enough for a knob's ring, tick and value arc, or a meter's two bars. */
constexpr size_t keptShapes = 4;

/** Largest image a shadow renders, in device pixels; a larger shape is drawn only where it is
    visible, and not kept. */
constexpr juce::int64 maxPixels = 1 << 22;

bool isFinite (juce::Rectangle<float> r) noexcept
{
    return std::isfinite (r.getX()) && std::isfinite (r.getY()) && std::isfinite (r.getWidth())
        && std::isfinite (r.getHeight());
}

juce::int64 pixelCount (juce::Rectangle<int> r) noexcept
{
    return (juce::int64) r.getWidth() * (juce::int64) r.getHeight();
}
} // namespace

/** One blurred shape: its mask at one scale, and that mask tinted with the last colour drawn. */
struct DropShadow::Shape
{
    juce::Path path;
    float scale = 1.0f;
    /** Where the image's top-left pixel lies, in the context's user space times `scale`. */
    juce::Point<int> origin;
    juce::Image mask, tinted;
    juce::Colour tintedWith;
    juce::uint32 lastUsed = 0;
};

DropShadow::DropShadow (juce::Colour c, int r, juce::Point<int> o, int s)
    : colour (c), radius (std::max (0, r)), spread (s), offset (o)
{
}

DropShadow::~DropShadow() = default;

float DropShadow::getReach (float scale) const noexcept
{
    if (! (scale > 0.0f) || ! std::isfinite (scale))
        scale = 1.0f;

    // The image's margin as render() sizes it, plus a pixel for rounding to whole pixels.
    const GaussianBoxBlur blur (0.5f * (float) radius * scale);
    const auto blurReach = (float) (blur.getReach() + 2) / scale;
    return blurReach + (float) std::max (0, spread) + (float) std::max (std::abs (offset.x), std::abs (offset.y));
}

void DropShadow::render (juce::Graphics& g, const juce::Path& path)
{
    if (colour.isTransparent() || path.isEmpty())
        return;

    const auto bounds = path.getBounds();
    if (! isFinite (bounds) || (spread <= 0 && (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)))
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! (scale > 0.0f) || ! std::isfinite (scale))
        return;

    ++paintCounter;

    if (auto* kept = findShape (path, scale))
    {
        kept->lastUsed = paintCounter;
        drawShape (g, *kept);
        return;
    }

    const GaussianBoxBlur blur (0.5f * (float) radius * scale);
    const auto reach = blur.getReach() + 1;
    const auto grown = bounds.expanded ((float) std::max (0, spread)) + offset.toFloat();
    const auto area = (grown * scale).getSmallestIntegerContainer().expanded (reach);

    // What the clip shows, with the blur's margin: all that needs rendering for this paint.
    const auto visible = area.getIntersection ((g.getClipBounds().toFloat() * scale).getSmallestIntegerContainer().expanded (reach));
    if (visible.isEmpty())
        return;

    // A shape seen mostly through a narrow clip (a moving meter bar repainted where it moved) is
    // rendered there only, and not kept: the next paint will likely show a new shape anyway.
    if (2 * pixelCount (visible) < pixelCount (area))
    {
        if (pixelCount (visible) <= maxPixels)
        {
            auto shape = renderShape (path, scale, visible, blur);
            drawShape (g, shape);
        }
        return;
    }

    if (pixelCount (area) <= maxPixels)
    {
        auto shape = renderShape (path, scale, area, blur);
        shape.lastUsed = paintCounter;

        if (shapes.size() < keptShapes)
        {
            shapes.push_back (std::move (shape));
            drawShape (g, shapes.back());
        }
        else
        {
            auto& oldest = *std::min_element (shapes.begin(), shapes.end(), [] (const Shape& a, const Shape& b)
                                              { return a.lastUsed < b.lastUsed; });
            oldest = std::move (shape);
            drawShape (g, oldest);
        }
        return;
    }

    // Too large to keep: render only what the clip shows.
    if (pixelCount (visible) <= maxPixels)
    {
        auto shape = renderShape (path, scale, visible, blur);
        drawShape (g, shape);
    }
}

DropShadow::Shape* DropShadow::findShape (const juce::Path& path, float scale)
{
    for (auto& shape : shapes)
        if (shape.scale == scale && shape.path.getBounds() == path.getBounds() && shape.path == path)
            return &shape;

    return nullptr;
}

DropShadow::Shape DropShadow::renderShape (const juce::Path& path, float scale, juce::Rectangle<int> area,
                                           const GaussianBoxBlur& blur)
{
    Shape shape;
    shape.path = path;
    shape.scale = scale;
    shape.origin = area.getPosition();
    shape.mask = juce::Image (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true,
                              juce::SoftwareImageType());

    const auto toImage = juce::AffineTransform::translation (offset.toFloat())
                             .scaled (scale)
                             .translated ((float) -area.getX(), (float) -area.getY());
    {
        juce::Graphics mg (shape.mask);
        mg.setColour (juce::Colours::white);
        mg.fillPath (path, toImage);
        if (spread > 0)
            mg.strokePath (path, juce::PathStrokeType (2.0f * (float) spread), toImage);
    }

    if (spread < 0)
    {
        // Shrinking: take away a band of the spread's width along the outline.
        juce::Image band (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics bg (band);
            bg.setColour (juce::Colours::white);
            bg.strokePath (path, juce::PathStrokeType (2.0f * (float) -spread), toImage);
        }
        const juce::Image::BitmapData maskBits (shape.mask, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData bandBits (band, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < maskBits.height; ++y)
        {
            auto* m = maskBits.getLinePointer (y);
            const auto* b = bandBits.getLinePointer (y);
            for (int x = 0; x < maskBits.width; ++x)
                m[x] = (juce::uint8) std::max (0, (int) m[x] - (int) b[x]);
        }
    }

    blur.apply (shape.mask, scratch);
    ++blurCount;
    return shape;
}

void DropShadow::drawShape (juce::Graphics& g, Shape& shape)
{
    if (! shape.tinted.isValid() || shape.tintedWith != colour)
    {
        // The image is kept premultiplied, as JUCE draws it.
        if (! shape.tinted.isValid())
            shape.tinted = juce::Image (juce::Image::ARGB, shape.mask.getWidth(), shape.mask.getHeight(), false,
                                        juce::SoftwareImageType());

        const juce::Image::BitmapData maskBits (shape.mask, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData tintedBits (shape.tinted, juce::Image::BitmapData::writeOnly);
        const auto ink = colour.getPixelARGB();

        for (int y = 0; y < maskBits.height; ++y)
        {
            const auto* m = maskBits.getLinePointer (y);
            auto* t = reinterpret_cast<juce::PixelARGB*> (tintedBits.getLinePointer (y));
            for (int x = 0; x < maskBits.width; ++x)
            {
                t[x] = ink;
                t[x].multiplyAlpha (m[x]);
            }
        }
        shape.tintedWith = colour;
    }

    // Back to user space. The image matches device pixels, so when the context only translates,
    // low-quality resampling turns this into a plain blit, snapped to the nearest pixel.
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (shape.tinted,
                            juce::AffineTransform::translation (shape.origin.toFloat()).scaled (1.0f / shape.scale),
                            false);
}
} // namespace quendril
