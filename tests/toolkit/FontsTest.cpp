#include "toolkit/Fonts.h"
#include "tests/support/GuiTestSupport.h"

namespace
{
struct FontCase
{
    const juce::Font* font;
    const char* family;
    const char* style;
};

// Quicksand's SemiBold is drawn with the Medium face: Debian packages no SemiBold.
const FontCase fontCases[] = {
    { &quendril::InterLight, "Inter", "Light" },
    { &quendril::InterLightItalic, "Inter", "Light Italic" },
    { &quendril::InterBold, "Inter", "Bold" },
    { &quendril::InterSemiBold, "Inter", "Semi Bold" },
    { &quendril::QuicksandLight, "Quicksand", "Light" },
    { &quendril::QuicksandRegular, "Quicksand", "Regular" },
    { &quendril::QuicksandMedium, "Quicksand", "Medium" },
    { &quendril::QuicksandSemiBold, "Quicksand", "Medium" },
    { &quendril::QuicksandBold, "Quicksand", "Bold" },
};

class EmbeddedFonts : public ::testing::TestWithParam<FontCase>
{
};
} // namespace

TEST_P (EmbeddedFonts, LoadWithTheirFamilyAndStyleAndDrawInk)
{
    const auto& font = *GetParam().font;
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
