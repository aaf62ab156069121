#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

/** Headless helpers for interface tests: render a component into an image at scale 1, probe
    pixels with a tolerance, and drive mouse handlers with synthetic events. */
namespace guitest
{
inline juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), false, 1.0f);
}

/** True when every channel (alpha included) is within the tolerance. */
inline bool near (juce::Colour actual, juce::Colour expected, int tolerance = 8)
{
    return std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance
        && std::abs (actual.getRed() - expected.getRed()) <= tolerance
        && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
        && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}

inline ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 8)
{
    const auto actual = image.getPixelAt (x, y);
    if (near (actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is #" << actual.toDisplayString (true)
                                         << ", expected #" << expected.toDisplayString (true);
}

/** True when no pixel of the image has any alpha: nothing was drawn. */
inline bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

/** True when the image shows ink exactly where the reference does, in the area: wherever the
    reference is nearly opaque the image's ink (as `inkOf` reads it) is strong, and wherever the
    reference is empty the image's ink is faint. Tells a text drawn as expected (cut where
    expected, with the same ending) from one drawn otherwise, with antialiased edges let be. */
template <typename InkOf>
::testing::AssertionResult inkWhereTheReferenceHasIt (const juce::Image& image, const juce::Image& reference,
                                                      juce::Rectangle<int> area, InkOf inkOf)
{
    int missing = 0, extra = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto expected = reference.getPixelAt (x, y).getAlpha();
            const auto ink = inkOf (image.getPixelAt (x, y));
            missing += expected > 0xC0 && ink < 0x80 ? 1 : 0;
            extra += expected == 0 && ink > 0x30 ? 1 : 0;
        }
    if (missing == 0 && extra == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << missing << " pixels lack ink, " << extra << " have ink they should not";
}

inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                    juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                                    int clicks = 1)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, position, modifiers, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                             &component, &component, now, position, now, clicks, false);
}

/** Runs the message loop long enough for pending async updates to be delivered. */
inline void runMessageLoop (int milliseconds = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace guitest
