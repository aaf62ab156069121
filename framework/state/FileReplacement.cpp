#include "framework/state/FileReplacement.h"

namespace quendril
{
namespace
{
bool writeAll (const juce::File& file, const juce::MemoryBlock& data)
{
    {
        juce::FileOutputStream out (file, replacementBufferBytes);

        if (! out.openedOk() || ! out.write (data.getData(), data.getSize()))
            return false;

        out.flush(); // also syncs to disk; an error shows in the status
        if (out.getStatus().failed())
            return false;
    }

    // The stream does not report a short write of its buffer (a full disk, a file size limit).
    return file.getSize() == (juce::int64) data.getSize();
}
} // namespace

bool replaceFileContents (const juce::File& target, const juce::MemoryBlock& data)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory() || ! target.getParentDirectory().isDirectory())
        return false;

    // Not ending in the target's extension, so a folder scan never takes it for the real thing.
    const auto temporary = target.getParentDirectory()
                               .getNonexistentChildFile ("." + target.getFileName(), ".tmp", false);

    if (writeAll (temporary, data) && temporary.replaceFileIn (target))
        return true;

    temporary.deleteFile();
    return false;
}
} // namespace quendril
