#pragma once

#include <juce_graphics/juce_graphics.h>

namespace resources
{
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
} // namespace resources
