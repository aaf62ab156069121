#pragma once

#include "tools/resource-generator/SvgIcon.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace resources
{
/** One file the generator writes: its folder below resources/ (one per embedding target), its
    name (which juce_add_binary_data turns into the symbol: "round_button.png" becomes
    round_button_png) and the function that draws it. */
struct GeneratedResource
{
    juce::String folder;
    juce::String fileName;
    std::function<juce::MemoryBlock()> make;
};

using ResourceList = std::vector<GeneratedResource>;

/** The image as PNG bytes. JUCE's encoder writes no time stamp, so the same image always gives
    the same file and the committed output can be compared byte for byte. */
inline juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat png;
    if (! png.writeImageToStream (image, stream))
        throw std::runtime_error ("PNG encoding failed");
    return stream.getMemoryBlock();
}

inline GeneratedResource pngFile (const char* folder, const char* fileName, std::function<juce::Image()> draw)
{
    return { folder, fileName, [draw] { return encodePng (draw()); } };
}

inline GeneratedResource svgFile (const char* folder, const char* fileName, std::function<SvgIcon()> draw)
{
    return { folder, fileName, [draw] { return draw().toSvg(); } };
}
} // namespace resources
