// The editor's embedded pictures and the generated look-up functions over them.
#include "tests/toolkit/SvgChecks.h"

#include "BinaryData.h"

#include <algorithm>
#include <cstring>

namespace
{
// Checks the editor's embedded pictures and the generated resource look-ups against one
// hand-written table of entries. Each entry pairs a resource symbol with its original file name,
// its data and size, its kind, its expected size and, for an SVG, the one colour its paths must
// use. Every entry is decoded; only the SVG entries go through the path and colour checks. The
// background's panel layout and the look-up functions are tested against the same table, whose
// order must match the generated resource list index by index.
enum class Kind
{
    png,
    svg
};

struct Entry
{
    const char* symbol;
    const char* fileName;
    const char* data;
    int size;
    Kind kind;
    // For a PNG, the decoded pixel size; for an SVG, the artboard that its viewBox must state.
    int width;
    int height;
    juce::Colour ink; // the one colour of an SVG's paths
};

// Lets a failing parameterised test print the entry by its symbol instead of as raw bytes.
std::ostream& operator<< (std::ostream& out, const Entry& entry) { return out << entry.symbol; }

// Test names come from the symbol, which holds only letters, digits and underscores, as test
// parameter names require.
std::string entryName (const ::testing::TestParamInfo<Entry>& param) { return param.param.symbol; }

const auto white = juce::Colours::white, black = juce::Colours::black;

// Logos are black, which the logo component shows white; section icons are white, which their
// toggles replace by the state's colour.
const Entry entries[] = {
    { "background_png", "background.png", BinaryData::background_png, BinaryData::background_pngSize, Kind::png, 2500, 1500, {} },
    { "company_logo_svg", "company_logo.svg", BinaryData::company_logo_svg, BinaryData::company_logo_svgSize, Kind::svg, 117, 37, black },
    { "delay_icon_svg", "delay_icon.svg", BinaryData::delay_icon_svg, BinaryData::delay_icon_svgSize, Kind::svg, 29, 29, white },
    { "distortion_icon_svg", "distortion_icon.svg", BinaryData::distortion_icon_svg, BinaryData::distortion_icon_svgSize, Kind::svg, 25, 28, white },
    { "filter_icon_svg", "filter_icon.svg", BinaryData::filter_icon_svg, BinaryData::filter_icon_svgSize, Kind::svg, 33, 32, white },
    { "menu_logo_svg", "menu_logo.svg", BinaryData::menu_logo_svg, BinaryData::menu_logo_svgSize, Kind::svg, 100, 125, black },
    { "plugin_logo_svg", "plugin_logo.svg", BinaryData::plugin_logo_svg, BinaryData::plugin_logo_svgSize, Kind::svg, 236, 44, black },
    { "reverb_icon_svg", "reverb_icon.svg", BinaryData::reverb_icon_svg, BinaryData::reverb_icon_svgSize, Kind::svg, 29, 28, white },
    { "temp_png", "temp.png", BinaryData::temp_png, BinaryData::temp_pngSize, Kind::png, 2500, 1500, {} },
};

// The symbol must be in the table: the result of find_if is dereferenced without a check.
const Entry& entryFor (const char* symbol)
{
    return *std::find_if (std::begin (entries), std::end (entries),
                          [symbol] (const Entry& entry) { return std::strcmp (entry.symbol, symbol) == 0; });
}

// Repacks an SVG entry into the form the shared SVG check helpers take.
guitest::EmbeddedSvg asSvg (const Entry& entry)
{
    return { entry.data, entry.size, entry.width, entry.height, entry.ink };
}

// Two empty fixtures, so that the SVG-only checks can be instantiated over a subset of the table
// while decoding runs over all of it.
class EditorImage : public ::testing::TestWithParam<Entry>
{
};

class EditorSvg : public ::testing::TestWithParam<Entry>
{
};

// Keeps the table's order, so the SVG suite's test names follow the same order.
std::vector<Entry> entriesOfKind (Kind kind)
{
    std::vector<Entry> result;
    std::copy_if (std::begin (entries), std::end (entries), std::back_inserter (result),
                  [kind] (const Entry& entry) { return entry.kind == kind; });
    return result;
}
} // namespace

TEST_P (EditorImage, DecodesAtItsSize)
{
    const auto& entry = GetParam();
    if (entry.kind == Kind::png)
    {
        const auto image = juce::ImageCache::getFromMemory (entry.data, entry.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), entry.width);
        EXPECT_EQ (image.getHeight(), entry.height);

        // The header: 8 bits per channel, colour with alpha, not interlaced.
        ASSERT_GT (entry.size, 29);
        // Byte offsets index into the first chunk after the signature; the size check above keeps
        // them inside the data.
        const auto* header = reinterpret_cast<const unsigned char*> (entry.data);
        EXPECT_EQ (std::memcmp (header, "\x89PNG\r\n\x1a\n", 8), 0);
        EXPECT_EQ (header[24], 8);
        EXPECT_EQ (header[25], 6);
        EXPECT_EQ (header[28], 0);
    }
    else
    {
        ASSERT_NE (guitest::drawable (asSvg (entry)), nullptr);
        // Reads exactly size bytes, so the data need not end in a terminator.
        const auto xml = juce::parseXML (juce::String::fromUTF8 (entry.data, entry.size));
        ASSERT_NE (xml, nullptr);
        // The viewBox must be the exact string, e.g. "0 0 117 37" for the company logo, not merely
        // the same numbers.
        EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 " + juce::String (entry.width) + " " + juce::String (entry.height));
    }
}

INSTANTIATE_TEST_SUITE_P (Editor, EditorImage, ::testing::ValuesIn (entries), entryName);

TEST_P (EditorSvg, PathsSpanTheArtboard)
{
    guitest::expectPathsSpanTheArtboard (asSvg (GetParam()));
}

TEST_P (EditorSvg, IsPathsOfOneExactColour)
{
    guitest::expectOnlyPathsInItsInk (asSvg (GetParam()));
}

TEST_P (EditorSvg, TakesTheReplacedColourEverywhere)
{
    guitest::expectReplacedColourEverywhere (asSvg (GetParam()));
}

INSTANTIATE_TEST_SUITE_P (Editor, EditorSvg, ::testing::ValuesIn (entriesOfKind (Kind::svg)), entryName);

TEST (EditorBackground, IsOpaquePanelsExactlyUnderTheSectionsOnADarkerGround)
{
    const auto& entry = entryFor ("background_png");
    const auto image = juce::ImageCache::getFromMemory (entry.data, entry.size);
    ASSERT_TRUE (image.isValid());

    // The header band and the rectangles where the editor places its rhythm, master, sequencer,
    // distortion, delay, reverb, filter, input and output panels, in design units: the picture
    // has twice as many pixels each way.
    const juce::Rectangle<int> panels[] = {
        { 0, 0, 1250, 100 },   { 70, 110, 695, 80 },   { 773, 110, 407, 80 },  { 70, 200, 1110, 140 },
        { 70, 350, 270, 390 }, { 350, 350, 550, 190 }, { 350, 550, 550, 190 }, { 910, 350, 270, 390 },
        { 10, 110, 50, 630 },  { 1191, 110, 50, 630 },
    };
    // The same value as EditorLook::panel.
    const auto panelColour = juce::Colour (0xff252627);

    // Each counter counts offending pixels, and the test passes only when all three stay at zero.
    int translucent = 0, offPanel = 0, lightGround = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = pixels.getPixelColour (x, y);
            translucent += pixel.getAlpha() != 255 ? 1 : 0;
            // Halving maps a picture pixel to its design unit; e.g. pixel (1401, 221) becomes
            // (700, 110), which is inside the rhythm panel {70, 110, 695, 80}.
            const juce::Point<int> designPoint (x / 2, y / 2);
            const auto onPanel = std::any_of (std::begin (panels), std::end (panels),
                                              [designPoint] (auto panel) { return panel.contains (designPoint); });
            // A panel pixel may differ from the panel colour by at most 2 per channel; a ground
            // pixel must be at least 0.03 darker in perceived brightness.
            if (onPanel)
                offPanel += guitest::near (pixel, panelColour, 2) ? 0 : 1;
            else
                lightGround += pixel.getPerceivedBrightness() < panelColour.getPerceivedBrightness() - 0.03f ? 0 : 1;
        }
    }
    EXPECT_EQ (translucent, 0);
    EXPECT_EQ (offPanel, 0);
    EXPECT_EQ (lightGround, 0);

    // Samples each panel's centre at picture scale; e.g. the header band's centre (625, 50) is
    // pixel (1250, 100).
    for (const auto& panel : panels)
        EXPECT_TRUE (guitest::pixelIs (image, panel.getCentreX() * 2, panel.getCentreY() * 2, panelColour, 1)) << panel.toString();

    // The shadow deepens the ground towards a panel's edge: in the gap below the header, right
    // under its edge against halfway across to the panels.
    EXPECT_LT (image.getPixelAt (600, 201).getPerceivedBrightness(), image.getPixelAt (600, 210).getPerceivedBrightness());
}

TEST (EditorBinaryData, ListsTheEntriesAlphabeticallyWithTheirFileNames)
{
    // The count is checked first, so the index loop below never reads past the table.
    ASSERT_EQ (BinaryData::namedResourceListSize, (int) std::size (entries));
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        // Compared by position: the table must list the entries in the generated order.
        EXPECT_STREQ (BinaryData::namedResourceList[i], entries[i].symbol);
        EXPECT_STREQ (BinaryData::originalFilenames[i], entries[i].fileName);
    }
    // strcmp compares bytes, so upper-case names would sort before lower-case ones.
    EXPECT_TRUE (std::is_sorted (std::begin (entries), std::end (entries),
                                 [] (const Entry& a, const Entry& b) { return std::strcmp (a.fileName, b.fileName) < 0; }));
}

TEST (EditorBinaryData, LooksEntriesUpBySymbolName)
{
    for (const auto& entry : entries)
    {
        int size = -1;
        // Compares pointers, so the look-up must return the very array the symbol names, not a
        // copy of it.
        EXPECT_EQ (BinaryData::getNamedResource (entry.symbol, size), entry.data) << entry.symbol;
        EXPECT_EQ (size, entry.size) << entry.symbol;
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (entry.symbol), entry.fileName);
    }

    int size = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("background_png", size), BinaryData::background_png);
    EXPECT_EQ (size, BinaryData::background_pngSize);
    // Reads through the returned pointer, which must therefore point at real data and not only
    // compare equal.
    EXPECT_EQ (*BinaryData::getNamedResource ("background_png", size), '\x89'); // a PNG's first byte
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("temp_png"), "temp.png");
}

TEST (EditorBinaryData, UnknownNamesGiveNullAndSizeZero)
{
    // File names, near misses, the empty name and no name at all. The file-name look-up is never
    // given a null pointer (it compares with strcmp).
    for (const char* name : { "background.png", "Background_png", "background_pn", "background_png ", "temp", "" })
    {
        // Starts at -1 so the test can tell that the look-up writes 0, rather than leaving the
        // size untouched.
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr) << name;
    }

    int size = -1;
    // The symbol look-up must also accept a null name.
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}
