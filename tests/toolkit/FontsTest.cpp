#include "toolkit/Fonts.h"
#include "tests/toolkit/ParameterSliderTestSupport.h"

namespace
{
struct FontCase
{
    const quendril::EmbeddedFont* font;
    const char* family;
    const char* style;
    /** The packaged face the resource is made from. */
    const char* file;
};

// Quicksand's SemiBold is drawn with the Medium face: Debian packages no SemiBold.
const FontCase fontCases[] = {
    { &quendril::InterLight, "Inter", "Light",
      "/usr/share/fonts/opentype/inter/Inter-Light.otf" },
    { &quendril::InterLightItalic, "Inter", "Light Italic",
      "/usr/share/fonts/opentype/inter/Inter-LightItalic.otf" },
    { &quendril::InterBold, "Inter", "Bold",
      "/usr/share/fonts/opentype/inter/Inter-Bold.otf" },
    { &quendril::InterSemiBold, "Inter", "Semi Bold",
      "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf" },
    { &quendril::QuicksandLight, "Quicksand", "Light",
      "/usr/share/fonts/truetype/quicksand/Quicksand-Light.ttf" },
    { &quendril::QuicksandRegular, "Quicksand", "Regular",
      "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf" },
    { &quendril::QuicksandMedium, "Quicksand", "Medium",
      "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf" },
    { &quendril::QuicksandSemiBold, "Quicksand", "Medium",
      "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf" },
    { &quendril::QuicksandBold, "Quicksand", "Bold",
      "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf" },
};

void PrintTo (const FontCase& c, std::ostream* os) { *os << c.file; }

class EmbeddedFonts : public ::testing::TestWithParam<FontCase>
{
};

juce::Font packagedFace (const char* path)
{
    juce::MemoryBlock data;
    EXPECT_TRUE (juce::File (path).loadFileAsData (data)) << path;
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()));
}

/** How a face sets a fixed line at a large size: its advance width, its ink (summed alpha) and
    the image itself. Faces differ in these whatever names their files give them: weights in
    width and ink, an italic in where its ink lies. */
struct Setting
{
    float width;
    double ink;
    juce::Image image;
};

Setting settingOf (const juce::Font& face)
{
    const auto font = face.withHeight (48.0f);
    const juce::String line ("Brimblecast Wg 0123");
    juce::Image image (juce::Image::ARGB, 600, 70, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawSingleLineText (line, 5, 55);
    }
    double ink = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ink += image.getPixelAt (x, y).getFloatAlpha();
    return { font.getStringWidthFloat (line), ink, image };
}
} // namespace

TEST_P (EmbeddedFonts, LoadWithTheirFamilyAndStyleAndDrawInk)
{
    const auto font = GetParam().font->font();
    ASSERT_NE (font.getTypefacePtr(), nullptr);
    // Quicksand's packaged faces carry their weight in the family name ("Quicksand Light",
    // style "Regular"); Inter's in the style. Family and style together name the face either way.
    const auto face = font.getTypefacePtr()->getName() + " " + font.getTypefacePtr()->getStyle();
    EXPECT_TRUE (face.startsWith (GetParam().family)) << face;
    EXPECT_TRUE (face.removeCharacters (" ").contains (juce::String (GetParam().style).removeCharacters (" "))) << face;
    EXPECT_FALSE (face.containsIgnoreCase ("Italic") != juce::String (GetParam().style).contains ("Italic")) << face;

    juce::Image image (juce::Image::ARGB, 120, 40, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font.withHeight (28.0f));
        g.drawText ("Brim", image.getBounds(), juce::Justification::centred);
    }
    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    EXPECT_GT (inked, 50);
}

INSTANTIATE_TEST_SUITE_P (Toolkit, EmbeddedFonts, ::testing::ValuesIn (fontCases));

TEST_P (EmbeddedFonts, SetALineExactlyAsThePackagedFaceItIsNamedFor)
{
    const auto embedded = settingOf (GetParam().font->font());
    const auto packaged = settingOf (packagedFace (GetParam().file));
    EXPECT_NEAR (embedded.width, packaged.width, 0.01f);
    EXPECT_NEAR (embedded.ink, packaged.ink, 0.001 * packaged.ink);
    EXPECT_TRUE (slider_test::sameInRegion (embedded.image, packaged.image, packaged.image.getBounds(), 0));
}

TEST (PackagedFaces, EveryTwoFacesSetAFixedLineDifferently)
{
    // What the face test above tells apart: no two of the faces set the line alike.
    std::vector<std::pair<juce::String, Setting>> settings;
    for (const auto& c : fontCases)
        if (std::none_of (settings.begin(), settings.end(), [&] (auto& s) { return s.first == c.file; }))
            settings.push_back ({ c.file, settingOf (packagedFace (c.file)) });
    ASSERT_EQ (settings.size(), 8u);
    for (size_t i = 0; i < settings.size(); ++i)
        for (size_t j = i + 1; j < settings.size(); ++j)
        {
            const auto& a = settings[i].second;
            const auto& b = settings[j].second;
            int differing = 0;
            for (int y = 0; y < a.image.getHeight(); ++y)
                for (int x = 0; x < a.image.getWidth(); ++x)
                    differing += guitest::near (a.image.getPixelAt (x, y), b.image.getPixelAt (x, y), 64) ? 0 : 1;
            EXPECT_GT (differing, 500) << settings[i].first << " and " << settings[j].first;
        }
}
