/*
 * Moves strings through a fixed ring: `fifo` tracks the read and write positions and `identifiers`
 * holds the strings in numSlots slots. addToFIFO writes a whole batch or nothing, and readFromFIFO
 * copies out what is waiting.
 */
#include "framework/parameters/ParameterManager.h"

namespace quendril
{
ParameterManager::UpdateFifo::UpdateFifo()
{
    identifiers.resize (numSlots);
}

bool ParameterManager::UpdateFifo::addToFIFO (const juce::String* items, int count)
{
    if (count <= 0)
        return true;

    if (fifo.getFreeSpace() < count)
        return false;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // A batch that crosses the end of the ring comes back as two regions, the second starting at
    // slot 0.
    fifo.prepareToWrite (count, start1, size1, start2, size2);

    for (int i = 0; i < size1; ++i)
        identifiers.getReference (start1 + i) = items[i];

    for (int i = 0; i < size2; ++i)
        identifiers.getReference (start2 + i) = items[size1 + i];

    fifo.finishedWrite (size1 + size2);
    return true;
}

int ParameterManager::UpdateFifo::readFromFIFO (juce::String* items, int count)
{
    if (count <= 0)
        return 0;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // Can hand back fewer than count when fewer are waiting; the return value says how many were
    // copied.
    fifo.prepareToRead (count, start1, size1, start2, size2);

    for (int i = 0; i < size1; ++i)
        items[i] = identifiers.getReference (start1 + i);

    for (int i = 0; i < size2; ++i)
        items[size1 + i] = identifiers.getReference (start2 + i);

    fifo.finishedRead (size1 + size2);
    return size1 + size2;
}
} // namespace quendril
