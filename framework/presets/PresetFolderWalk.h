#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quendril
{
/** Calls `visit` for every file below `root` whose name ends in `extension` (ignoring case where
    the file system does), depth first in the order the file system lists entries. Symbolic links
    are followed, but a folder whose real location was already walked for the same folder directly
    below the root (or is the root) is not entered again, so link loops end. */
void forEachPresetFile (const juce::File& root, const juce::String& extension,
                        const std::function<void (const juce::File&)>& visit);

/** Walks stop this deep below the root even where real locations cannot be told apart. */
constexpr int maxPresetFolderDepth = 64;
} // namespace quendril
