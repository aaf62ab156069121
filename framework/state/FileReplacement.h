#pragma once

#include <juce_core/juce_core.h>

namespace quendril
{
/** Puts `data` into `target` so that a reader sees either the old file or the complete new one:
    the bytes go to a hidden temporary file beside the target, which replaces the target only
    after every write and the flush succeeded. On failure the target is left as it was, the
    temporary file is removed and the result is false. The target's folder must exist; a target
    that is a folder fails. */
bool replaceFileContents (const juce::File& target, const juce::MemoryBlock& data);

/** Buffer of the stream that writes the temporary file. */
constexpr size_t replacementBufferBytes = 16384;
} // namespace quendril
