/*
 * Builds icon SVG files from JUCE paths. Callers add shapes to an SvgIcon, may use quarterArc to
 * build rounded corners, and then call toSvg. toSvg checks that the shapes together span the
 * artboard and writes each shape as one path element. svgPathData turns each path element into an
 * absolute SVG command, and number formats the coordinates. Every path shares the one fill colour,
 * which is checked at construction.
 */
#include "tools/resource-generator/SvgIcon.h"

#include <cmath>
#include <stdexcept>

namespace resources
{
namespace
{
// For example, 11.9999 rounds to "12.000" and trims to "12". A value of -0.0001 rounds to negative
// zero and trims to "-0", which the last line turns into "0".
juce::String number (float value)
{
    // Three decimals are far below a pixel at any size the icons are drawn; integers stay exact,
    // so the artboard edges the paths touch come back unchanged.
    auto text = juce::String (std::round (value * 1000.0f) / 1000.0f, 3);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text == "-0" ? juce::String ("0") : text;
}

juce::String point (float x, float y)
{
    return number (x) + " " + number (y);
}

juce::String svgPathData (const juce::Path& path)
{
    // Each iterator element becomes one absolute command (M, L, Q, C or Z) carrying its own
    // points, so the SVG path data keeps the juce::Path coordinates.
    juce::StringArray commands;
    for (juce::Path::Iterator it (path); it.next();)
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath: commands.add ("M" + point (it.x1, it.y1)); break;
            case juce::Path::Iterator::lineTo:          commands.add ("L" + point (it.x1, it.y1)); break;
            case juce::Path::Iterator::quadraticTo:     commands.add ("Q" + point (it.x1, it.y1) + " " + point (it.x2, it.y2)); break;
            case juce::Path::Iterator::cubicTo:
                commands.add ("C" + point (it.x1, it.y1) + " " + point (it.x2, it.y2) + " " + point (it.x3, it.y3));
                break;
            case juce::Path::Iterator::closePath:       commands.add ("Z"); break;
        }
    }
    return commands.joinIntoString (" ");
}
} // namespace

SvgIcon::SvgIcon (int w, int h, juce::Colour f) : width (w), height (h), fill (f)
{
    // A colour is rejected here rather than in toSvg, so a bad icon fails as soon as it is
    // declared.
    if (fill != juce::Colours::white && fill != juce::Colours::black)
        throw std::runtime_error ("icons are filled white or black, the colours the widgets replace");
}

SvgIcon& SvgIcon::add (const juce::Path& path, bool evenOdd)
{
    shapes.push_back ({ path, evenOdd });
    return *this;
}

// The path must already stand at the start point, since only the cubic is appended. Rounding cos
// and sin makes multiples of 90 land on exact axis points. With centre (10,10), radius 10, from 0
// clockwise, the arc runs from (20,10) through controls (20,15.52) and (15.52,20) to (10,20).
void SvgIcon::quarterArc (juce::Path& path, juce::Point<float> centre, float radius, int fromDegrees, bool clockwise)
{
    // The control-point distance that makes one cubic follow a quarter circle most closely.
    constexpr float kappa = 0.5522847498f;
    const auto toDegrees = fromDegrees + (clockwise ? 90 : -90);
    const auto onCircle = [&] (int degrees) {
        const auto radians = juce::degreesToRadians ((float) degrees);
        return centre + juce::Point<float> (std::round (std::cos (radians)), std::round (std::sin (radians))) * radius;
    };
    const auto start = onCircle (fromDegrees);
    const auto end = onCircle (toDegrees);
    // Tangents at the two ends point along the square the circle is inscribed in.
    const auto startTangent = (onCircle (toDegrees) - centre) * kappa;
    const auto endTangent = (onCircle (fromDegrees) - centre) * kappa;
    path.cubicTo (start + startTangent, end + endTangent, end);
}

juce::MemoryBlock SvgIcon::toSvg() const
{
    juce::Rectangle<float> bounds;
    for (const auto& shape : shapes)
        bounds = bounds.getUnion (shape.path.getBounds());

    const auto artboard = juce::Rectangle<float> ((float) width, (float) height);
    // This tolerance matches the three decimals that number keeps.
    const auto off = [] (float a, float b) { return std::abs (a - b) > 0.001f; };
    // An icon with no shapes is refused, as well as one whose bounds miss any edge.
    if (shapes.empty() || off (bounds.getX(), 0.0f) || off (bounds.getY(), 0.0f)
        || off (bounds.getRight(), artboard.getRight()) || off (bounds.getBottom(), artboard.getBottom()))
        throw std::runtime_error (("paths span " + bounds.toString() + ", not the artboard " + artboard.toString()).toStdString());

    juce::String svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height << "\">\n";
    for (const auto& shape : shapes)
        svg << "  <path fill=\"#" << fill.toDisplayString (false) << "\"" << (shape.evenOdd ? " fill-rule=\"evenodd\"" : "") << " d=\""
            << svgPathData (shape.path) << "\"/>\n";
    svg << "</svg>\n";

    // The block holds the UTF-8 bytes without a trailing null.
    return juce::MemoryBlock (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
}
} // namespace resources
