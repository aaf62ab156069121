#include "tools/resource-generator/EditorImages.h"

#include "toolkit/Fonts.h"
#include "tools/resource-generator/SvgIcon.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace resources
{
namespace
{
// The editor's design space; its pictures have twice its pixels, so they stay sharp up to a
// scale of 2.
constexpr int designWidth = 1250, designHeight = 750, pictureScale = 2;

// The header across the top, and the rectangles where the editor component places its rhythm,
// master, sequencer, distortion, delay, reverb, filter, input and output panels.
const juce::Rectangle<int> headerBand { 0, 0, designWidth, 100 };
const juce::Rectangle<int> sectionPanels[] = {
    { 70, 110, 695, 80 },  { 773, 110, 407, 80 }, { 70, 200, 1110, 140 },
    { 70, 350, 270, 390 }, { 350, 350, 550, 190 }, { 350, 550, 550, 190 },
    { 910, 350, 270, 390 }, { 10, 110, 50, 630 },  { 1191, 110, 50, 630 },
};

// The panels' colour, which the sequencer panel also paints, and the darker ground between them.
const juce::Colour panelColour (0xff252627);
const juce::Colour groundColour (0xff1a1b1d);

/** Applies the transform that places the path's bounds within the area. */
juce::Path placed (juce::Path path, juce::Rectangle<float> area, juce::RectanglePlacement placement)
{
    path.applyTransform (placement.getTransformToFit (path.getBounds(), area));
    return path;
}

/** Lettering as outlines: the icons carry no text, so they look the same wherever they are
    drawn, font or no font. */
juce::Path lettering (const juce::Font& font, const juce::String& text, float extraKerning)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font.withHeight (100.0f).withExtraKerningFactor (extraKerning), text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

/** A stroke as a filled outline (the icons hold fills only), with round ends. */
juce::Path outlineOfStroke (const juce::Path& path, float thickness)
{
    juce::Path outline;
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (outline, path);
    return outline;
}

/** Stretches the path so that its bounds are exactly the artboard; the drawings are laid out
    close to their artboard already, so the stretch is slight. */
juce::Path spanningArtboard (juce::Path path, int width, int height)
{
    return placed (std::move (path), { (float) width, (float) height }, juce::RectanglePlacement::stretchToFit);
}

juce::Image background()
{
    juce::Image image (juce::Image::ARGB, designWidth * pictureScale, designHeight * pictureScale, false);
    juce::Graphics g (image);
    g.fillAll (groundColour);

    // Every shadow first, then every panel, so that no shadow falls on a neighbouring panel.
    const juce::DropShadow shadow (juce::Colours::black.withAlpha (0.6f), 8 * pictureScale, { 0, 2 * pictureScale });
    shadow.drawForRectangle (g, headerBand * pictureScale);
    for (const auto& panel : sectionPanels)
        shadow.drawForRectangle (g, panel * pictureScale);

    g.setColour (panelColour);
    g.fillRect (headerBand * pictureScale);
    for (const auto& panel : sectionPanels)
        g.fillRect (panel * pictureScale);
    return image;
}

/** The layout as a plain drawing guide: the panels' outlines on the flat ground. */
juce::Image layoutTemplate()
{
    juce::Image image (juce::Image::ARGB, designWidth * pictureScale, designHeight * pictureScale, false);
    juce::Graphics g (image);
    g.fillAll (groundColour);
    g.setColour (panelColour.brighter (0.4f));
    g.drawRect (headerBand * pictureScale, pictureScale);
    for (const auto& panel : sectionPanels)
        g.drawRect (panel * pictureScale, pictureScale);
    return image;
}

/** The product's mark on a square of side 44: a rounded tile with four step levels cut out of
    it, the gate's steps. Even-odd filled, so the bars are holes. */
juce::Path productMark (juce::Rectangle<float> area)
{
    constexpr float side = 44.0f, barWidth = 4.5f, barGap = 3.5f, barBottom = 35.0f;
    constexpr float barTops[] = { 16.0f, 24.0f, 10.0f, 20.0f };
    const auto firstBar = (side - 4.0f * barWidth - 3.0f * barGap) * 0.5f;

    juce::Path mark;
    mark.addRoundedRectangle (0.0f, 0.0f, side, side, 10.0f);
    for (int bar = 0; bar < 4; ++bar)
        mark.addRoundedRectangle (firstBar + (float) bar * (barWidth + barGap), barTops[bar], barWidth,
                                  barBottom - barTops[bar], barWidth * 0.5f);
    return placed (mark, area, juce::RectanglePlacement::stretchToFit);
}

juce::Path productName()
{
    return lettering (quendril::QuicksandBold, "Brimblecast", 0.02f);
}

/** The product's mark and name, in black (the logo component shows it white). */
SvgIcon pluginLogo()
{
    SvgIcon icon (236, 44, juce::Colours::black);
    icon.add (productMark ({ 0.0f, 0.0f, 44.0f, 44.0f }), true);
    icon.add (placed (productName(), { 54.0f, 7.0f, 182.0f, 30.0f },
                      juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid));
    return icon;
}

/** The maker's initial in a ring, and its name. */
SvgIcon companyLogo()
{
    juce::Path ring;
    ring.addEllipse (0.0f, 0.0f, 37.0f, 37.0f);
    ring.addEllipse (3.5f, 3.5f, 30.0f, 30.0f);

    const auto initial = lettering (quendril::InterBold, "K", 0.0f);
    const auto name = lettering (quendril::InterBold, "Kolvan", 0.01f);

    SvgIcon icon (117, 37, juce::Colours::black);
    icon.add (ring, true);
    icon.add (placed (initial, { 10.5f, 10.5f, 16.0f, 16.0f }, juce::RectanglePlacement::centred));
    icon.add (placed (name, { 45.0f, 9.0f, 72.0f, 19.0f },
                      juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid));
    return icon;
}

/** The mark above the name, upright, for a menu or a splash. */
SvgIcon menuLogo()
{
    SvgIcon icon (100, 125, juce::Colours::black);
    icon.add (productMark ({ 0.0f, 0.0f, 100.0f, 100.0f }), true);
    icon.add (placed (productName(), { 0.0f, 108.0f, 100.0f, 17.0f },
                      juce::RectanglePlacement::xMid | juce::RectanglePlacement::yBottom));
    return icon;
}

/** An impulse and its fading repeats. */
SvgIcon delayIcon()
{
    constexpr float barWidth = 5.0f, barGap = 3.0f, bottom = 29.0f;
    constexpr float heights[] = { 29.0f, 21.0f, 14.0f, 8.0f };

    juce::Path bars;
    for (int bar = 0; bar < 4; ++bar)
        bars.addRoundedRectangle ((float) bar * (barWidth + barGap), bottom - heights[bar], barWidth, heights[bar],
                                  barWidth * 0.5f);

    SvgIcon icon (29, 29);
    icon.add (bars);
    return icon;
}

/** One period of a sine driven into hard clipping. */
SvgIcon distortionIcon()
{
    constexpr int width = 25, height = 28;
    constexpr float drive = 1.6f;

    juce::Path wave;
    for (int i = 0; i <= 100; ++i)
    {
        const auto t = (float) i / 100.0f;
        const auto level = juce::jlimit (-1.0f, 1.0f, drive * std::sin (juce::MathConstants<float>::twoPi * t));
        const juce::Point<float> point (t * (float) width, (float) height * 0.5f * (1.0f - level));
        if (i == 0)
            wave.startNewSubPath (point);
        else
            wave.lineTo (point);
    }

    SvgIcon icon (width, height);
    icon.add (spanningArtboard (outlineOfStroke (wave, 3.2f), width, height));
    return icon;
}

/** A resonant low-pass response: flat, a peak at the cut-off, then the fall. */
SvgIcon filterIcon()
{
    constexpr int width = 33, height = 32;
    constexpr float resonance = 2.5f, flatLevel = 15.0f, pixelsPerDecibel = 0.9f;

    juce::Path curve;
    for (int i = 0; i <= 100; ++i)
    {
        const auto x = (float) width * (float) i / 100.0f;
        // Frequency relative to the cut-off, over four octaves below it and two above.
        const auto w = std::pow (2.0f, x / (float) width * 6.0f - 4.0f);
        const auto magnitude = 1.0f / std::sqrt (juce::square (1.0f - w * w) + juce::square (w / resonance));
        const auto y = flatLevel - pixelsPerDecibel * 20.0f * std::log10 (magnitude);
        if (i == 0)
            curve.startNewSubPath (x, y);
        else
            curve.lineTo (x, juce::jmin (y, (float) height));
        if (y >= (float) height)
            break;
    }

    SvgIcon icon (width, height);
    icon.add (spanningArtboard (outlineOfStroke (curve, 3.2f), width, height));
    return icon;
}

/** A source in the corner and the waves that spread from it into the room. */
SvgIcon reverbIcon()
{
    constexpr int width = 29, height = 28;
    const juce::Point<float> source (4.0f, 24.0f);

    juce::Path waves;
    for (const auto radius : { 9.0f, 16.0f, 23.0f })
    {
        juce::Path arc;
        arc.addCentredArc (source.x, source.y, radius, radius, 0.0f, 0.0f, juce::MathConstants<float>::halfPi, true);
        waves.addPath (outlineOfStroke (arc, 3.2f));
    }
    waves.addEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (source));

    SvgIcon icon (width, height);
    icon.add (spanningArtboard (waves, width, height));
    return icon;
}
} // namespace

ResourceList editorImages()
{
    const auto* folder = "editor";
    return {
        pngFile (folder, "background.png", background),
        svgFile (folder, "company_logo.svg", companyLogo),
        svgFile (folder, "delay_icon.svg", delayIcon),
        svgFile (folder, "distortion_icon.svg", distortionIcon),
        svgFile (folder, "filter_icon.svg", filterIcon),
        svgFile (folder, "menu_logo.svg", menuLogo),
        svgFile (folder, "plugin_logo.svg", pluginLogo),
        svgFile (folder, "reverb_icon.svg", reverbIcon),
        pngFile (folder, "temp.png", layoutTemplate),
    };
}
} // namespace resources
