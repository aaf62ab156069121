// The section label, logo component, arrow button and resize corner.
#include "toolkit/ArrowButton.h"
#include "toolkit/ColourIds.h"
#include "toolkit/Fonts.h"
#include "toolkit/QuendrilLogoComponent.h"
#include "toolkit/QuendrilLookAndFeel.h"
#include "toolkit/QuendrilSectionLabel.h"
#include "toolkit/ResizeCorner.h"
#include "tests/support/GuiTestSupport.h"

namespace
{
// The chevron colour the toolkit's palette is expected to give. The arrow tests compare against it
// with a tolerance of 24, because the stroke is antialiased.
const auto ink = juce::Colour (0xFF373942);
// Used for pixels the widget must leave unpainted.
const auto clear = juce::Colours::transparentBlack;

/** Gives a widget the toolkit's palette for the life of the scope. */
struct WithPalette
{
    // lnf is declared before component, so it is built before the constructor body installs it.
    // The destructor body detaches it before lnf itself is destroyed. Tests declare the guard
    // after the widget, so the guard goes first and the widget never outlives its look and feel.
    explicit WithPalette (juce::Component& c) : component (c) { component.setLookAndFeel (&lnf); }
    ~WithPalette() { component.setLookAndFeel (nullptr); }

    quendril::QuendrilLookAndFeel lnf;
    juce::Component& component;
};

/** A drawing of `width` x `height` units: its left half black, its right half red. */
std::unique_ptr<juce::Drawable> halfBlackHalfRed (int width, int height)
{
    // Integer division: for 236 the halves meet at x 118. An odd width would leave the rightmost
    // column uncovered.
    const auto half = juce::String (width / 2);
    const auto svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + juce::String (width) + "\" height=\""
                   + juce::String (height) + "\" viewBox=\"0 0 " + juce::String (width) + " " + juce::String (height)
                   + "\"><rect x=\"0\" y=\"0\" width=\"" + half + "\" height=\"" + juce::String (height)
                   + "\" fill=\"#000000\"/><rect x=\"" + half + "\" y=\"0\" width=\"" + half + "\" height=\""
                   + juce::String (height) + "\" fill=\"#FF0000\"/></svg>";
    // The viewBox matches width and height, so one drawing unit is one pixel at natural size.
    const auto xml = juce::parseXML (svg);
    return juce::Drawable::createFromSVG (*xml);
}
} // namespace

// The font is checked after setText, so changing the text must not change the typeface, style or
// height.
TEST (QuendrilSectionLabel, UsesInterBoldAtHeight28WhateverItsText)
{
    quendril::QuendrilSectionLabel label;
    label.setText ("Distortion", juce::dontSendNotification);
    const auto font = label.getFont();
    // Name and style are compared with the InterBold font's, while the height is checked apart.
    EXPECT_EQ (font.getTypefaceName(), quendril::InterBold.font().getTypefaceName());
    EXPECT_EQ (font.getTypefaceStyle(), quendril::InterBold.font().getTypefaceStyle());
    EXPECT_FLOAT_EQ (font.getHeight(), 28.0f);
    // setText fills the text only, not the component name.
    EXPECT_TRUE (label.getName().isEmpty());
    EXPECT_EQ (label.getText(), "Distortion");
}

TEST (QuendrilLogoComponent, PaintsNothingWithoutADrawing)
{
    quendril::QuendrilLogoComponent logo;
    logo.setBounds (0, 0, 60, 40);
    // With no drawable nothing at all is painted, and switching the caption on changes nothing.
    EXPECT_TRUE (guitest::isBlank (guitest::render (logo)));
    logo.showCaption = 1;
    EXPECT_TRUE (guitest::isBlank (guitest::render (logo)));
}

TEST (QuendrilLogoComponent, DrawsBlackAsWhiteAndLeavesOtherColoursAndItsDrawingAlone)
{
    quendril::QuendrilLogoComponent logo;
    logo.drawable = halfBlackHalfRed (236, 44);
    logo.setBounds (0, 0, 236, 44);
    const auto image = guitest::render (logo);

    // A drawing of the component's own size fills it exactly.
    EXPECT_TRUE (guitest::pixelIs (image, 1, 1, juce::Colours::white));
    // x 100 lies in the black half (below 118), repainted white. x 140 and 234 lie in the red
    // half, which is left red.
    EXPECT_TRUE (guitest::pixelIs (image, 100, 22, juce::Colours::white));
    EXPECT_TRUE (guitest::pixelIs (image, 140, 22, juce::Colours::red));
    EXPECT_TRUE (guitest::pixelIs (image, 234, 42, juce::Colours::red));

    // Painting recoloured a copy only.
    juce::Image original (juce::Image::ARGB, 236, 44, true);
    {
        // Draws the stored drawable directly into a fresh image. Black here shows painting did not
        // recolour the component's own drawable.
        juce::Graphics g (original);
        logo.drawable->drawAt (g, 0.0f, 0.0f, 1.0f);
    }
    EXPECT_TRUE (guitest::pixelIs (original, 100, 22, juce::Colours::black));
}

TEST (QuendrilLogoComponent, FitsTheDrawingIntoTheSquareAroundItsCentre)
{
    quendril::QuendrilLogoComponent logo;
    logo.drawable = halfBlackHalfRed (236, 44);
    logo.setBounds (0, 0, 100, 100);
    const auto image = guitest::render (logo);

    // 100 wide and about 18.6 high: rows 41 to 59.
    EXPECT_TRUE (guitest::pixelIs (image, 1, 50, juce::Colours::white));
    EXPECT_TRUE (guitest::pixelIs (image, 98, 50, juce::Colours::red));
    // The drawing is scaled by 100 / 236, giving about 18.64 rows centred on 50, so from 40.7 to
    // 59.3. Rows 43 and 57 fall just inside and rows 39 and 61 just outside, with a pixel of
    // margin for antialiasing.
    EXPECT_TRUE (guitest::pixelIs (image, 25, 43, juce::Colours::white));
    EXPECT_TRUE (guitest::pixelIs (image, 25, 57, juce::Colours::white));
    EXPECT_TRUE (guitest::pixelIs (image, 25, 39, clear));
    EXPECT_TRUE (guitest::pixelIs (image, 25, 61, clear));

    // A wide component: the square is as wide as the component and reaches past its height.
    logo.setBounds (0, 0, 236, 20);
    // The square's side is 236 and the drawing fits it at scale 1: 44 rows centred on y 10, so
    // from -12 to 32. All 20 rows are covered and clipped.
    const auto wide = guitest::render (logo);
    EXPECT_TRUE (guitest::pixelIs (wide, 100, 1, juce::Colours::white));
    EXPECT_TRUE (guitest::pixelIs (wide, 140, 18, juce::Colours::red));
}

TEST (QuendrilLogoComponent, WithCaptionDrawsTheDrawingInTheLeftHalfAndTextBeside)
{
    quendril::QuendrilLogoComponent logo;
    logo.drawable = halfBlackHalfRed (100, 100);
    logo.caption = "Brim";
    logo.showCaption = 1;
    logo.setBounds (0, 0, 300, 100);
    const auto image = guitest::render (logo);

    // The drawing fits the left half's 150 x 100, so it spans x 25 to 125.
    EXPECT_TRUE (guitest::pixelIs (image, 40, 50, juce::Colours::white));
    EXPECT_TRUE (guitest::pixelIs (image, 110, 50, juce::Colours::red));
    EXPECT_TRUE (guitest::pixelIs (image, 10, 50, clear));
    EXPECT_TRUE (guitest::pixelIs (image, 140, 50, clear));

    // This shadows the file's ink colour. It only counts mostly opaque pixels right of x 157, so
    // it checks that some caption text was drawn, not how it looks.
    int ink = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 157; x < 300; ++x)
            ink += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    EXPECT_GT (ink, 100);
}

TEST (ArrowButton, StrokesAChevronPointingItsWayInThePaletteColour)
{
    // right is the direction. onStroke must show the chevron colour, and inside, between the arms,
    // must stay clear.
    struct Case
    {
        bool right;
        juce::Point<int> onStroke, inside;
    };
    // For the left chevron the upper-arm probe moves from column 10 to 9, its mirror in a 20 px
    // box (19 - 10). The tip probes sit at 17 or 3 on row 10.
    for (const auto c : { Case { true, { 10, 6 }, { 10, 10 } }, Case { false, { 9, 6 }, { 10, 10 } },
                          Case { true, { 17, 10 }, { 3, 10 } }, Case { false, { 3, 10 }, { 17, 10 } } })
    {
        quendril::ArrowButton arrow (c.right);
        WithPalette palette (arrow);
        arrow.setBounds (0, 0, 20, 20);
        const auto image = guitest::render (arrow);
        // Streaming c.right tells which direction failed.
        EXPECT_TRUE (guitest::pixelIs (image, c.onStroke.x, c.onStroke.y, ink, 24)) << c.right;
        EXPECT_TRUE (guitest::pixelIs (image, c.inside.x, c.inside.y, clear)) << c.right;
        EXPECT_EQ (arrow.getName(), "Arrow");
    }
}

TEST (ArrowButton, ColourSetOnTheButtonWinsAndTinyButtonsDrawWithoutFailing)
{
    quendril::ArrowButton arrow (true);
    WithPalette palette (arrow);
    // A colour set on the button itself takes precedence over the look and feel's.
    arrow.setColour (quendril::ColourIds::ArrowButton::chevron, juce::Colours::red);
    arrow.setBounds (0, 0, 20, 20);
    EXPECT_TRUE (guitest::pixelIs (guitest::render (arrow), 10, 6, juce::Colours::red, 24));

    // No pixel is checked: rendering 3 x 3 bounds must simply finish.
    arrow.setBounds (0, 0, 3, 3);
    guitest::render (arrow);
}

TEST (ResizeCorner, FillsTheBottomRightHalfOfItsSquare)
{
    juce::Component window;
    window.setSize (400, 300);
    quendril::ResizeCorner corner (&window, nullptr);
    WithPalette palette (corner);
    corner.setBounds (0, 0, 16, 16);
    const auto image = guitest::render (corner);

    // The filled half is where the pixel centre's x + y reaches 16. (13.5, 13.5) and (9.5, 9.5)
    // are well inside. (15.5, 1.5) sums to 17, right by the diagonal, hence the tolerance of 60.
    // (2.5, 2.5) and (6.5, 6.5) sum below 16 and stay clear.
    EXPECT_TRUE (guitest::pixelIs (image, 13, 13, juce::Colour (0xFF808080)));
    EXPECT_TRUE (guitest::pixelIs (image, 15, 1, juce::Colour (0xFF808080), 60));
    EXPECT_TRUE (guitest::pixelIs (image, 2, 2, clear));
    EXPECT_TRUE (guitest::pixelIs (image, 6, 6, clear));
    EXPECT_TRUE (guitest::pixelIs (image, 9, 9, juce::Colour (0xFF808080)));
}

TEST (ResizeCorner, OblongCornerCentresTheTriangleAndOwnColourWins)
{
    juce::Component window;
    quendril::ResizeCorner corner (&window, nullptr);
    WithPalette palette (corner);
    corner.setColour (quendril::ColourIds::ResizeCorner::grip, juce::Colour (0xFFCACACA));
    corner.setBounds (0, 0, 20, 10);
    const auto image = guitest::render (corner);

    // The triangle (5, 10), (15, 0), (15, 10).
    EXPECT_TRUE (guitest::pixelIs (image, 13, 8, juce::Colour (0xFFCACACA)));
    EXPECT_TRUE (guitest::pixelIs (image, 17, 8, clear));
    EXPECT_TRUE (guitest::pixelIs (image, 3, 8, clear));
    EXPECT_TRUE (guitest::pixelIs (image, 8, 2, clear));
}

TEST (ResizeCorner, DraggingResizesItsComponent)
{
    juce::Component window;
    window.setSize (400, 300);
    quendril::ResizeCorner corner (&window, nullptr);
    // The corner sits at the window's bottom right, inside a 400 x 300 window.
    window.addAndMakeVisible (corner);
    corner.setBounds (384, 284, 16, 16);

    const auto down = guitest::mouseEvent (corner, { 8.0f, 8.0f });
    // Positions are in the corner's own coordinates. Moving from (8, 8) to (28, 18) is a drag of
    // 20 by 10, so the window should grow to 420 x 310.
    const auto dragged = down.withNewPosition (juce::Point<float> (28.0f, 18.0f));
    // Calls through a juce::Component reference reach the corner's overrides by virtual dispatch,
    // whatever access the corner itself gives them.
    juce::Component& handlers = corner;
    handlers.mouseDown (down);
    handlers.mouseDrag (dragged);
    handlers.mouseUp (dragged);
    EXPECT_EQ (window.getWidth(), 420);
    EXPECT_EQ (window.getHeight(), 310);
}
