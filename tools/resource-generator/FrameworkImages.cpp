#include "tools/resource-generator/FrameworkImages.h"

#include "tools/resource-generator/SvgIcon.h"

#include <cmath>

namespace resources
{
namespace
{
// The dark plate colour of boxes behind controls.
const juce::Colour plateColour (0xff1c1d20);

/** Adds a closed outline through the corners, in order, as a sub-path of its own. */
void addOutline (juce::Path& path, std::initializer_list<juce::Point<float>> corners)
{
    path.startNewSubPath (*corners.begin());
    for (auto corner = corners.begin() + 1; corner != corners.end(); ++corner)
        path.lineTo (*corner);
    path.closeSubPath();
}

/** A raised round cap: a soft shadow below, a body lit from above, a slightly sunken face and a
    thin highlight along the upper rim. */
void drawKnobCap (juce::Graphics& g, juce::Rectangle<float> cap)
{
    juce::Path disc;
    disc.addEllipse (cap);

    const auto size = cap.getWidth();
    juce::DropShadow (juce::Colours::black.withAlpha (0.5f), juce::roundToInt (size * 0.12f),
                      { 0, juce::roundToInt (size * 0.04f) })
        .drawForPath (g, disc);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff4d4f58), cap.getY(), juce::Colour (0xff25262b), cap.getBottom()));
    g.fillPath (disc);

    const auto face = cap.reduced (size * 0.08f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff303238), face.getY(), juce::Colour (0xff3e4047), face.getBottom()));
    g.fillEllipse (face);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.3f), cap.getY(),
                                                       juce::Colours::white.withAlpha (0.0f), cap.getCentreY()));
    g.drawEllipse (cap.reduced (0.5f), 1.0f);
}

/** The knob cap of slider thumbs, range handles and round toggles. The widgets draw a ring and
    its glow under the image and a coloured dot over it, so the cap leaves a clear margin round
    itself for the ring to show. */
juce::Image roundButton()
{
    juce::Image image (juce::Image::ARGB, 41, 41, true);
    juce::Graphics g (image);
    drawKnobCap (g, image.getBounds().toFloat().reduced (41.0f * 0.14f));
    return image;
}

/** A large knob face with a pointer at twelve o'clock. */
juce::Image sliderKnob()
{
    juce::Image image (juce::Image::ARGB, 164, 164, true);
    juce::Graphics g (image);
    const auto cap = image.getBounds().toFloat().reduced (164.0f * 0.06f);
    drawKnobCap (g, cap);

    const auto width = cap.getWidth();
    juce::Path pointer;
    pointer.addLineSegment ({ cap.getCentreX(), cap.getY() + width * 0.12f, cap.getCentreX(), cap.getY() + width * 0.32f }, 0.0f);
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.strokePath (pointer, juce::PathStrokeType (width * 0.035f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

/** The inside of the click-through combo's box: the dark plate, shaded inwards from its edges
    as if sunk below the panel, most from the top where the light is blocked. */
juce::Image innerShadow()
{
    constexpr int width = 102, height = 24;
    struct Edge
    {
        float depth;    // how far in the shade reaches, in pixels
        float strength; // how dark it is at the edge
    };
    constexpr Edge top { 6.0f, 0.6f }, sides { 3.5f, 0.4f }, bottom { 2.5f, 0.25f };
    const auto shade = [] (float distance, Edge edge) {
        const auto t = juce::jlimit (0.0f, 1.0f, 1.0f - distance / edge.depth);
        return edge.strength * t * t;
    };

    juce::Image image (juce::Image::RGB, width, height, false);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto cx = (float) x + 0.5f, cy = (float) y + 0.5f;
            const auto light = (1.0f - shade (cy, top)) * (1.0f - shade ((float) height - cy, bottom))
                             * (1.0f - shade (cx, sides)) * (1.0f - shade ((float) width - cx, sides));
            image.setPixelAt (x, y, plateColour.interpolatedWith (juce::Colours::black, 1.0f - light));
        }
    }
    return image;
}

/** The response of one of the step filter's low-pass choices over 20 Hz to 40 kHz on a
    logarithmic axis, 0 dB near the top: the knee sits at the choice's cut-off (312.5 Hz, 1.25 kHz,
    5 kHz, 20 kHz for indices 0 to 3). White on transparent, for the combo's dark box. */
juce::Image filterSlopeIcon (int index)
{
    constexpr int width = 102, height = 30;
    constexpr float cutoffs[] = { 312.5f, 1250.0f, 5000.0f, 20000.0f };
    constexpr float lowestFrequency = 20.0f, frequencySpan = 2000.0f; // 20 Hz to 40 kHz
    constexpr float flatLevel = 8.0f, pixelsPerDecibel = 20.0f / 24.0f, strokeWidth = 2.2f;

    const auto cutoff = cutoffs[index];
    const auto levelAt = [&] (float x) {
        const auto frequency = lowestFrequency * std::pow (frequencySpan, x / (float) width);
        // A second-order Butterworth low-pass: 12 dB per octave above the cut-off.
        const auto attenuation = 10.0f * std::log10 (1.0f + std::pow (frequency / cutoff, 4.0f));
        return flatLevel + attenuation * pixelsPerDecibel;
    };

    juce::Path curve;
    const auto margin = strokeWidth * 0.5f;
    curve.startNewSubPath (margin, levelAt (margin));
    for (auto x = margin + 0.5f; x <= (float) width - margin; x += 0.5f)
    {
        const auto y = levelAt (x);
        curve.lineTo (x, juce::jmin (y, (float) height + strokeWidth));
        if (y > (float) height + strokeWidth)
            break;
    }

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    auto area = curve;
    area.lineTo (curve.getCurrentPosition().x, (float) height + strokeWidth);
    area.lineTo (margin, (float) height + strokeWidth);
    area.closeSubPath();
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.2f), flatLevel,
                                                       juce::Colours::white.withAlpha (0.0f), (float) height));
    g.fillPath (area);

    g.setColour (juce::Colours::white);
    g.strokePath (curve, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

/** An arrow pointing down into an open tray. */
SvgIcon saveIcon()
{
    juce::Path tray;
    tray.startNewSubPath (0.0f, 9.0f);
    tray.lineTo (2.0f, 9.0f);
    tray.lineTo (2.0f, 15.0f);
    tray.lineTo (22.0f, 15.0f);
    tray.lineTo (22.0f, 9.0f);
    tray.lineTo (24.0f, 9.0f);
    tray.lineTo (24.0f, 15.0f);
    SvgIcon::quarterArc (tray, { 22.0f, 15.0f }, 2.0f, 0, true);
    tray.lineTo (2.0f, 17.0f);
    SvgIcon::quarterArc (tray, { 2.0f, 15.0f }, 2.0f, 90, true);
    tray.closeSubPath();

    juce::Path arrow;
    addOutline (arrow, { { 11.0f, 0.0f }, { 13.0f, 0.0f }, { 13.0f, 6.5f }, { 17.0f, 6.5f },
                         { 12.0f, 12.0f }, { 7.0f, 6.5f }, { 11.0f, 6.5f } });

    SvgIcon icon (24, 17);
    icon.add (tray).add (arrow);
    return icon;
}

/** A padlock: the shackle over a body with a keyhole. */
SvgIcon drywetLock()
{
    const juce::Point<float> centre (4.5f, 3.5f);
    constexpr float outer = 3.5f, inner = 2.1f, legBottom = 6.5f;

    juce::Path shackle;
    shackle.startNewSubPath (centre.x - outer, legBottom);
    shackle.lineTo (centre.x - outer, centre.y);
    SvgIcon::quarterArc (shackle, centre, outer, 180, true);
    SvgIcon::quarterArc (shackle, centre, outer, 270, true);
    shackle.lineTo (centre.x + outer, legBottom);
    shackle.lineTo (centre.x + inner, legBottom);
    shackle.lineTo (centre.x + inner, centre.y);
    SvgIcon::quarterArc (shackle, centre, inner, 0, false);
    SvgIcon::quarterArc (shackle, centre, inner, 270, false);
    shackle.lineTo (centre.x - inner, legBottom);
    shackle.closeSubPath();

    juce::Path body;
    body.addRoundedRectangle (0.0f, 5.5f, 9.0f, 7.5f, 1.2f);
    body.addRoundedRectangle (3.75f, 7.6f, 1.5f, 3.3f, 0.75f);

    SvgIcon icon (9, 13);
    icon.add (shackle).add (body, true);
    return icon;
}

/** A letter i in a ring. */
SvgIcon infoIcon()
{
    juce::Path path;
    path.addEllipse (0.0f, 0.0f, 20.0f, 20.0f);
    path.addEllipse (1.5f, 1.5f, 17.0f, 17.0f);
    path.addEllipse (8.75f, 4.4f, 2.5f, 2.5f);
    path.addRoundedRectangle (8.9f, 8.3f, 2.2f, 7.4f, 1.1f);

    SvgIcon icon (20, 20);
    icon.add (path, true);
    return icon;
}

/** A return arrow in a rounded square. */
SvgIcon enterIcon()
{
    juce::Path path;
    path.addRoundedRectangle (0.0f, 0.0f, 21.0f, 21.0f, 4.0f);
    path.addRoundedRectangle (1.6f, 1.6f, 17.8f, 17.8f, 2.6f);
    addOutline (path, { { 13.7f, 5.0f }, { 15.5f, 5.0f }, { 15.5f, 13.4f }, { 9.6f, 13.4f }, { 9.6f, 15.6f },
                        { 5.6f, 12.5f }, { 9.6f, 9.4f }, { 9.6f, 11.6f }, { 13.7f, 11.6f } });

    SvgIcon icon (21, 21);
    icon.add (path, true);
    return icon;
}

} // namespace

ResourceList frameworkImages()
{
    const auto* folder = "framework";
    return {
        pngFile (folder, "round_button.png", roundButton),
        pngFile (folder, "innershadow.png", innerShadow),
        pngFile (folder, "filter_slope_0_icon.png", [] { return filterSlopeIcon (0); }),
        pngFile (folder, "filter_slope_1_icon.png", [] { return filterSlopeIcon (1); }),
        pngFile (folder, "filter_slope_2_icon.png", [] { return filterSlopeIcon (2); }),
        pngFile (folder, "filter_slope_3_icon.png", [] { return filterSlopeIcon (3); }),
        pngFile (folder, "slider.png", sliderKnob),
        svgFile (folder, "save_icon.svg", saveIcon),
        svgFile (folder, "drywet_lock.svg", drywetLock),
        svgFile (folder, "info.svg", infoIcon),
        svgFile (folder, "enter_icon.svg", enterIcon),
    };
}
} // namespace resources
