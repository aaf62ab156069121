#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

namespace quendril
{
/** Reads one value tree in JUCE's binary format (ValueTree::writeToStream), accepting only
    bytes that hold exactly one complete, well-formed tree and nothing after it: every count and
    length lies within the data, strings are terminated and valid UTF-8, types and property names
    are not empty, values are of a known kind with the size that kind has, doubles are finite and
    nesting stays within `maxValueTreeNesting`. JUCE's own reader accepts nearly any bytes, and a
    corrupt count can make it allocate without bound, so state and presets go through this.

    Returns an invalid tree when the bytes are not such a tree; the bytes are only read. */
juce::ValueTree readValueTreeStrictly (const void* data, size_t numBytes);

/** Deepest nesting of trees and arrays accepted; the plug-in's state is three levels deep. */
constexpr int maxValueTreeNesting = 32;
} // namespace quendril
