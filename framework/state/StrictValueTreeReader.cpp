/*
 * Checks bytes against JUCE's binary value-tree format before JUCE parses them. StrictCursor walks
 * the bytes with bounds checks on every read. isValidTree reads a non-empty type string, a
 * property count with a name and a var for each, then a child count and each child in turn.
 * isValidVar reads a size-prefixed var whose marker decides how its payload is checked. Depth
 * grows through both children and arrays and is capped by maxValueTreeNesting; only when one tree
 * uses up the whole buffer does readValueTreeStrictly pass the same bytes to
 * juce::ValueTree::readFromData.
 */
#include "framework/state/StrictValueTreeReader.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace quendril
{
namespace
{
// Type markers of a serialised juce::var, as juce_Variant.cpp writes them.
enum VarMarker : uint8_t
{
    intMarker = 1,
    boolTrueMarker = 2,
    boolFalseMarker = 3,
    doubleMarker = 4,
    stringMarker = 5,
    int64Marker = 6,
    arrayMarker = 7,
    binaryMarker = 8,
    undefinedMarker = 9
};

// A compressed int is a head byte whose low bits give how many little-endian bytes follow and
// whose 0x80 bit marks it negative.
constexpr int compressedIntMaxBytes = 4;
constexpr uint8_t compressedIntNegative = 0x80;

/** Shortest-form UTF-8 only: no overlong forms, no surrogates, nothing above U+10FFFF. */
bool isValidUtf8 (const uint8_t* text, size_t length) noexcept
{
    for (size_t i = 0; i < length;)
    {
        const auto lead = text[i];
        size_t extra = 0;
        uint32_t lowest = 0, codePoint = 0;

        // Leads 0xc0 and 0xc1 could only start overlong forms, leads above 0xf4 would pass
        // U+10FFFF, and continuation bytes 0x80 to 0xbf cannot lead, so all of these fail at once.
        if (lead < 0x80)      { ++i; continue; }
        else if (lead >= 0xc2 && lead < 0xe0) { extra = 1; lowest = 0x80;    codePoint = lead & 0x1fu; }
        else if (lead >= 0xe0 && lead < 0xf0) { extra = 2; lowest = 0x800;   codePoint = lead & 0x0fu; }
        else if (lead >= 0xf0 && lead < 0xf5) { extra = 3; lowest = 0x10000; codePoint = lead & 0x07u; }
        else return false;

        // Fails when the sequence needs more bytes than are left: a three-byte lead with two bytes
        // left gives extra 2 against length - i of 2. As i < length, the subtraction cannot wrap.
        if (extra >= length - i)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            if ((text[i + k] & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (text[i + k] & 0x3fu);
        }

        // Catches overlong forms such as E0 80 80, which decodes to 0 below 0x800, surrogates, and
        // F4 90 80 80, which decodes to 0x110000.
        if (codePoint < lowest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += extra + 1;
    }

    return true;
}

class StrictCursor
{
public:
    StrictCursor (const uint8_t* start, size_t size) noexcept : bytes (start), remaining (size) {}

    bool atEnd() const noexcept { return remaining == 0; }

    bool readByte (uint8_t& result) noexcept
    {
        if (remaining == 0)
            return false;

        result = *bytes;
        skip (1);
        return true;
    }

    /** A non-negative count or length, which can never exceed the bytes left. */
    bool readCount (size_t& result) noexcept
    {
        uint8_t head = 0;

        if (! readByte (head))
            return false;

        // Head 0x02 followed by 0x10 0x01 reads as 0x0110, which is 272.
        const auto numBytes = (size_t) (head & ~compressedIntNegative);

        // Negative counts, more than four value bytes, or more value bytes than remain are refused
        // before any value byte is read.
        if ((head & compressedIntNegative) != 0 || numBytes > compressedIntMaxBytes || numBytes > remaining)
            return false;

        uint32_t value = 0;

        for (size_t i = 0; i < numBytes; ++i)
            value |= (uint32_t) bytes[i] << (8 * i);

        skip (numBytes);

        // Every counted item or byte takes at least one byte of input, so a count above what
        // remains cannot be genuine; refusing it keeps a corrupt count from driving a huge
        // allocation.
        if (value > (uint32_t) std::numeric_limits<int>::max() || value > remaining)
            return false;

        result = value;
        return true;
    }

    /** A zero-terminated UTF-8 string, returned as its length without the terminator. */
    bool readString (size_t& length) noexcept
    {
        // The search is bounded by remaining, so an unterminated string fails instead of reading
        // past the buffer.
        const auto* terminator = static_cast<const uint8_t*> (std::memchr (bytes, 0, remaining));

        if (terminator == nullptr)
            return false;

        length = (size_t) (terminator - bytes);

        if (! isValidUtf8 (bytes, length))
            return false;

        skip (length + 1);
        return true;
    }

    /** Splits off the next `size` bytes as a cursor of their own. */
    bool take (size_t size, StrictCursor& part) noexcept
    {
        if (size > remaining)
            return false;

        // The part covers the same bytes while this cursor moves past them, so a payload is
        // checked on its own and callers use atEnd to demand it be used up exactly.
        part = StrictCursor (bytes, size);
        skip (size);
        return true;
    }

    const uint8_t* position() const noexcept { return bytes; }


private:
    void skip (size_t count) noexcept
    {
        bytes += count;
        remaining -= count;
    }

    const uint8_t* bytes;
    size_t remaining;
};

bool isValidVar (StrictCursor& cursor, int depth);

bool isValidArray (StrictCursor& payload, int depth)
{
    size_t count = 0;

    if (! payload.readCount (count))
        return false;

    // Elements are read only from the array's payload, one level deeper; bytes left after the last
    // element fail.
    for (size_t i = 0; i < count; ++i)
        if (! isValidVar (payload, depth + 1))
            return false;

    return payload.atEnd();
}

bool isValidString (StrictCursor& payload)
{
    size_t length = 0;
    return payload.readString (length) && payload.atEnd();
}

bool isValidDouble (const StrictCursor& payload)
{
    double value = 0.0;
    // Reached only after the size check at 675 has proved the payload is eight bytes.
    std::memcpy (&value, payload.position(), sizeof (value));
    return std::isfinite (juce::ByteOrder::swapIfBigEndian (value));
}

bool isValidVar (StrictCursor& cursor, int depth)
{
    if (depth > maxValueTreeNesting)
        return false;

    size_t size = 0;

    if (! cursor.readCount (size))
        return false;

    if (size == 0)
        return true; // a void var

    uint8_t marker = 0;
    StrictCursor payload (nullptr, 0);

    // size counts the marker byte plus the payload, so the payload is size - 1; size is at least 1
    // here.
    if (! cursor.readByte (marker) || ! cursor.take (size - 1, payload))
        return false;

    switch (marker)
    {
        case boolTrueMarker:
        case boolFalseMarker:
        case undefinedMarker: return size == 1;
        case intMarker:       return size == 1 + sizeof (int32_t);
        case int64Marker:     return size == 1 + sizeof (int64_t);
        case doubleMarker:    return size == 1 + sizeof (double) && isValidDouble (payload);
        case stringMarker:    return isValidString (payload);
        // A binary payload may hold any bytes of the stated length.
        case binaryMarker:    return true;
        case arrayMarker:     return isValidArray (payload, depth);
        // An unknown marker fails the whole tree.
        default:              return false;
    }
}

bool isValidTree (StrictCursor& cursor, int depth)
{
    if (depth > maxValueTreeNesting)
        return false;

    size_t typeLength = 0, numProperties = 0, numChildren = 0;

    if (! cursor.readString (typeLength) || typeLength == 0 || ! cursor.readCount (numProperties))
        return false;

    for (size_t i = 0; i < numProperties; ++i)
    {
        size_t nameLength = 0;

        if (! cursor.readString (nameLength) || nameLength == 0 || ! isValidVar (cursor, depth + 1))
            return false;
    }

    if (! cursor.readCount (numChildren))
        return false;

    for (size_t i = 0; i < numChildren; ++i)
        if (! isValidTree (cursor, depth + 1))
            return false;

    return true;
}
} // namespace

juce::ValueTree readValueTreeStrictly (const void* data, size_t numBytes)
{
    // A null pointer, an empty buffer, or a size beyond int's range gives an invalid tree without
    // reading anything.
    if (data == nullptr || numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max())
        return {};

    StrictCursor cursor (static_cast<const uint8_t*> (data), numBytes);

    // A valid tree followed by extra bytes also fails, so a padded buffer is refused whole.
    if (! isValidTree (cursor, 0) || ! cursor.atEnd())
        return {};

    // Proven complete and well-formed, so JUCE's reader builds exactly what was validated.
    return juce::ValueTree::readFromData (data, numBytes);
}
} // namespace quendril
