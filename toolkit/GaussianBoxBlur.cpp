#include "toolkit/GaussianBoxBlur.h"

#include <algorithm>
#include <cmath>

namespace quendril
{
namespace
{
/** Beyond this the boxes' running sums would not fit 16 bits. */
constexpr float largestSigma = 100.0f;

/** One box blur down the columns of a `width` x `height` plane, row by row with one running sum
    per column, so memory is read in order and the inner loops run on many columns at once. Sums
    of up to 255 boxes of 255 fit 16 bits; the mean is a rounded fixed-point product. */
void blurColumns (const juce::uint8* source, int sourceStride, juce::uint8* destination, int destinationStride,
                  int width, int height, int halfWidth, std::vector<juce::uint16>& sums)
{
    if (halfWidth == 0)
    {
        for (int y = 0; y < height; ++y)
            std::copy_n (source + y * sourceStride, width, destination + y * destinationStride);
        return;
    }

    const auto boxWidth = 2 * halfWidth + 1;
    const auto factor = (juce::uint32) ((65536 + boxWidth - 1) / boxWidth);
    const auto rounding = (juce::uint16) (boxWidth / 2);

    sums.assign ((size_t) width, rounding);
    auto* sum = sums.data();

    for (int y = 0; y < std::min (halfWidth, height); ++y)
        for (int x = 0; x < width; ++x)
            sum[x] = (juce::uint16) (sum[x] + source[y * sourceStride + x]);

    for (int y = 0; y < height; ++y)
    {
        if (y + halfWidth < height)
        {
            const auto* entering = source + (y + halfWidth) * sourceStride;
            for (int x = 0; x < width; ++x)
                sum[x] = (juce::uint16) (sum[x] + entering[x]);
        }

        auto* out = destination + y * destinationStride;
        for (int x = 0; x < width; ++x)
            out[x] = (juce::uint8) (((juce::uint32) sum[x] * factor) >> 16);

        if (y - halfWidth >= 0)
        {
            const auto* leaving = source + (y - halfWidth) * sourceStride;
            for (int x = 0; x < width; ++x)
                sum[x] = (juce::uint16) (sum[x] - leaving[x]);
        }
    }
}

/** Copies a `width` x `height` plane into one `height` wide, in tiles that stay in the cache. */
void transpose (const juce::uint8* source, int sourceStride, juce::uint8* destination, int destinationStride,
                int width, int height)
{
    constexpr int tile = 16;
    for (int y0 = 0; y0 < height; y0 += tile)
        for (int x0 = 0; x0 < width; x0 += tile)
            for (int y = y0; y < std::min (y0 + tile, height); ++y)
                for (int x = x0; x < std::min (x0 + tile, width); ++x)
                    destination[x * destinationStride + y] = source[y * sourceStride + x];
}
} // namespace

GaussianBoxBlur::GaussianBoxBlur (float sigma)
{
    if (! (sigma > 0.0f))
        return;

    sigma = std::min (sigma, largestSigma);

    // Three boxes whose variances add up to sigma squared: some of width `narrow`, the rest two wider.
    const auto variance = (double) sigma * (double) sigma;
    auto narrow = (int) std::floor (std::sqrt (4.0 * variance + 1.0));
    if (narrow % 2 == 0)
        --narrow;
    const auto narrowCount = (int) std::lround ((12.0 * variance - 3.0 * narrow * narrow - 12.0 * narrow - 9.0)
                                                / (-4.0 * narrow - 4.0));

    for (int i = 0; i < 3; ++i)
        halfWidths[(size_t) i] = (i < narrowCount ? narrow - 1 : narrow + 1) / 2;
}

int GaussianBoxBlur::getReach() const noexcept
{
    return halfWidths[0] + halfWidths[1] + halfWidths[2];
}

void GaussianBoxBlur::apply (juce::Image& image, std::vector<juce::uint8>& scratch) const
{
    if (getReach() == 0 || ! image.isValid())
        return;

    jassert (image.getFormat() == juce::Image::SingleChannel);
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readWrite);
    jassert (bitmap.pixelStride == 1);

    const auto width = bitmap.width, height = bitmap.height, stride = bitmap.lineStride;
    const auto planeSize = (size_t) width * (size_t) height;
    scratch.resize (2 * planeSize);
    auto* a = scratch.data();
    auto* b = a + planeSize;
    std::vector<juce::uint16> sums;

    // Along the rows: blurred as the columns of the transposed image.
    transpose (bitmap.data, stride, a, height, width, height);
    blurColumns (a, height, b, height, height, width, halfWidths[0], sums);
    blurColumns (b, height, a, height, height, width, halfWidths[1], sums);
    blurColumns (a, height, b, height, height, width, halfWidths[2], sums);
    transpose (b, height, a, width, height, width);

    // Down the columns, ending in the image.
    blurColumns (a, width, b, width, width, height, halfWidths[0], sums);
    blurColumns (b, width, a, width, width, height, halfWidths[1], sums);
    blurColumns (a, width, bitmap.data, stride, width, height, halfWidths[2], sums);
}
} // namespace quendril
