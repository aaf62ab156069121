// The strict value-tree reader: everything JUCE writes reads back the same; anything else,
// however close, reads as no tree.
#include "tests/framework/parameters/ParameterManagerTestSupport.h"

#include "framework/state/StrictValueTreeReader.h"

#include <cstring>
#include <limits>

using registry_test::toBytes;

namespace
{
// Each int is cut to its low byte, so characters and numbers can be mixed in one list.
std::vector<juce::uint8> bytesOf (std::initializer_list<int> values)
{
    std::vector<juce::uint8> result;

    for (auto v : values)
        result.push_back ((juce::uint8) v);

    return result;
}

/** A tree "T" with one property "p" whose serialised var is `var`. */
std::vector<juce::uint8> treeWithProperty (std::initializer_list<int> var)
{
    // Compressed counts are one length byte followed by that many bytes, so "1, 1" is a property
    // count of one; the zero after 'p' ends the property name.
    auto result = bytesOf ({ 'T', 0, 1, 1, 'p', 0 }); // counts are compressed: byte count, then bytes
    const auto tail = bytesOf (var);
    result.insert (result.end(), tail.begin(), tail.end());
    result.push_back (0); // no children
    return result;
}

std::vector<juce::uint8> treeWithDouble (double value)
{
    // The value lands at offset 9: six header bytes, the two-byte var size "1, 9", and the marker
    // byte, followed by the 8 bytes of the double.
    auto result = treeWithProperty ({ 1, 9, 4, 0, 0, 0, 0, 0, 0, 0, 0 });
    std::memcpy (result.data() + 9, &value, sizeof (value));
    return result;
}

// Builds a chain of depth + 1 nodes; `tip` is a handle to the node just appended, so each child is
// attached to the one before it.
juce::ValueTree nested (int depth)
{
    juce::ValueTree root ("N");
    auto tip = root;

    for (int i = 0; i < depth; ++i)
    {
        juce::ValueTree child ("N");
        tip.appendChild (child, nullptr);
        tip = child;
    }

    return root;
}

/** A tree whose one property holds arrays within arrays, the deepest value `depth` levels below
    the root. */
juce::ValueTree nestedArrays (int depth)
{
    // The loop wraps the value depth - 1 times, so depth 3 gives [[1]] and depth 1 leaves a plain
    // 1.
    juce::var value (1);

    for (int level = 1; level < depth; ++level)
        value = juce::Array<juce::var> { value };

    juce::ValueTree tree ("T");
    tree.setProperty ("p", value, nullptr);
    return tree;
}

/** JUCE's compressed int: a byte count, then the bytes, lowest first. */
void appendCount (std::vector<juce::uint8>& bytes, size_t value)
{
    // Example: 300 gives 2, 0x2c, 0x01; zero gives a lone 0 with no digit bytes.
    std::vector<juce::uint8> digits;

    for (; value > 0; value >>= 8)
        digits.push_back ((juce::uint8) value);

    bytes.push_back ((juce::uint8) digits.size());
    bytes.insert (bytes.end(), digits.begin(), digits.end());
}

/** nestedArrays with a void as the deepest value, built byte by byte as a hostile file could
    hold it, so it can go deeper than JUCE's writer would recurse. */
std::vector<juce::uint8> hostileNestedArrays (int depth)
{
    constexpr size_t arrayHead = 3; // the marker and an element count of one
    // sizes[0] is 4: the three head bytes plus the single 0 byte of the void element.
    std::vector<size_t> sizes { arrayHead + 1 }; // the innermost array holds one void var

    for (int level = 2; level < depth; ++level)
    {
        const auto inner = sizes.back();
        std::vector<juce::uint8> count;
        appendCount (count, inner);
        // Each outer array holds the inner one behind its size prefix: with an inner size of 4 the
        // prefix is "1, 4", so the outer size is 3 + 2 + 4 = 9.
        sizes.push_back (arrayHead + count.size() + inner);
    }

    auto bytes = bytesOf ({ 'T', 0, 1, 1, 'p', 0 });

    // Writes from the outermost level in; each size prefix is followed by the array head, and the
    // next level's prefix becomes its one element.
    for (auto size = sizes.rbegin(); size != sizes.rend(); ++size)
    {
        appendCount (bytes, *size);
        bytes.insert (bytes.end(), { 7, 1, 1 });
    }

    bytes.push_back (0); // the void var
    bytes.push_back (0); // no children
    return bytes;
}

bool reads (const std::vector<juce::uint8>& bytes)
{
    return quendril::readValueTreeStrictly (bytes.data(), bytes.size()).isValid();
}

bool reads (const juce::ValueTree& tree)
{
    const auto bytes = toBytes (tree);
    return quendril::readValueTreeStrictly (bytes.getData(), bytes.getSize()).isValid();
}
} // namespace

TEST (StrictValueTreeReader, ReadsBackEveryKindOfValue)
{
    juce::ValueTree tree ("Brimblecast_state");
    tree.setProperty ("int", 42, nullptr);
    tree.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    tree.setProperty ("double", -6.5, nullptr);
    tree.setProperty ("on", true, nullptr);
    tree.setProperty ("off", false, nullptr);
    tree.setProperty ("text", juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x8e\xb5")), nullptr);
    tree.setProperty ("empty", juce::String(), nullptr);
    tree.setProperty ("binary", juce::var (juce::MemoryBlock ("\x00\x01\x02", 3)), nullptr);
    tree.setProperty ("void", juce::var(), nullptr);
    tree.setProperty ("list", juce::Array<juce::var> { 1, "x", juce::Array<juce::var> { 2.5 } }, nullptr);

    juce::ValueTree child ("PARAM");
    child.setProperty ("id", "gain", nullptr);
    child.appendChild (juce::ValueTree ("Inner"), nullptr);
    tree.appendChild (child, nullptr);

    const auto bytes = toBytes (tree);
    const auto read = quendril::readValueTreeStrictly (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (read.isValid());
    EXPECT_TRUE (read.isEquivalentTo (tree));

    // Exactly at quendril::maxValueTreeNesting is still accepted; RejectsAnythingMalformed checks
    // that one level more is refused.
    EXPECT_TRUE (reads (nested (quendril::maxValueTreeNesting)));
    EXPECT_TRUE (reads (nestedArrays (quendril::maxValueTreeNesting)));
    EXPECT_TRUE (reads (hostileNestedArrays (quendril::maxValueTreeNesting))) << "well formed but for its depth";
    // A var of one marker byte and no payload reads back, while the marker in "unknown marker"
    // does not.
    EXPECT_TRUE (reads (treeWithProperty ({ 1, 1, 9 }))) << "undefined";
    EXPECT_TRUE (reads (treeWithProperty ({ 1, 4, 7, 1, 1, 0 }))) << "array of one void";
}

TEST (StrictValueTreeReader, RejectsAnythingMalformed)
{
    const double inf = std::numeric_limits<double>::infinity();

    // Each case breaks a readable tree in exactly one way, so a refusal points to that one check.
    const std::vector<std::pair<const char*, std::vector<juce::uint8>>> cases {
        { "empty type", bytesOf ({ 0, 0, 0 }) },
        { "type not terminated", bytesOf ({ 'T' }) },
        { "no child count", bytesOf ({ 'T', 0, 0 }) },
        { "trailing byte", bytesOf ({ 'T', 0, 0, 0, 0 }) },
        { "negative count", bytesOf ({ 'T', 0, 0x81, 1, 0 }) },
        { "negative zero count", bytesOf ({ 'T', 0, 0x80, 0 }) },
        { "count beyond the data", bytesOf ({ 'T', 0, 1, 5, 0 }) },
        { "huge child count", bytesOf ({ 'T', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f }) },
        { "five-byte count", bytesOf ({ 'T', 0, 5, 0, 0, 0, 0, 0, 0 }) },
        { "empty property name", bytesOf ({ 'T', 0, 1, 1, 0, 0, 0 }) },
        { "overlong UTF-8 type", bytesOf ({ 0xc0, 0x80, 0, 0, 0 }) },
        { "overlong three-byte UTF-8", bytesOf ({ 0xe0, 0x80, 0xaf, 0, 0, 0 }) },
        { "overlong four-byte UTF-8", bytesOf ({ 0xf0, 0x82, 0x82, 0xac, 0, 0, 0 }) },
        { "surrogate in type", bytesOf ({ 0xed, 0xa0, 0x80, 0, 0, 0 }) },
        { "cut UTF-8 in name", bytesOf ({ 'T', 0, 1, 1, 0xe2, 0x82, 0, 0, 0 }) },
        { "unknown marker", treeWithProperty ({ 1, 1, 10 }) },
        { "int too short", treeWithProperty ({ 1, 3, 1, 0, 0 }) },
        { "bool with payload", treeWithProperty ({ 1, 2, 2, 0 }) },
        { "string not terminated", treeWithProperty ({ 1, 3, 5, 'a', 'b' }) },
        { "string with inner zero", treeWithProperty ({ 1, 4, 5, 'a', 0, 0 }) },
        { "string invalid UTF-8", treeWithProperty ({ 1, 3, 5, 0xff, 0 }) },
        { "value beyond the data", treeWithProperty ({ 1, 9, 4, 0, 0 }) },
        { "array element cut off", treeWithProperty ({ 1, 5, 7, 1, 2, 0, 1, 5 }) },
        { "array with extra bytes", treeWithProperty ({ 1, 5, 7, 1, 1, 0, 0 }) },
        { "NaN", treeWithDouble (std::numeric_limits<double>::quiet_NaN()) },
        { "infinity", treeWithDouble (-inf) },
    };

    for (const auto& [what, bytes] : cases)
        EXPECT_FALSE (reads (bytes)) << what;

    // Four bytes: the type "T", its terminator, zero properties and zero children.
    EXPECT_TRUE (reads (bytesOf ({ 'T', 0, 0, 0 }))) << "the smallest tree";
    EXPECT_TRUE (reads (treeWithDouble (2.5)));

    EXPECT_FALSE (reads (nested (quendril::maxValueTreeNesting + 1)));
    EXPECT_FALSE (reads (nestedArrays (quendril::maxValueTreeNesting + 1)));
    // A null pointer with a nonzero size gives an invalid tree.
    EXPECT_FALSE (quendril::readValueTreeStrictly (nullptr, 4).isValid());
}

// hostileNestedArrays builds its 100000 levels in a loop, so only the reader has to cope with the
// depth.
TEST (StrictValueTreeReader, HostileNestingIsRefusedWithoutRecursingIntoIt)
{
    // Unbounded, this would overflow the stack of whoever reads a state or a preset.
    EXPECT_FALSE (reads (hostileNestedArrays (100000)));
}
