#pragma once
// The real processor's registry for the knob, fader and text box tests, a record of what its
// host hears, and image probes that look at a region instead of a single pixel.

#include "engine/PluginProcessor.h"
#include "tests/framework/attachments/AttachmentTestSupport.h"

namespace slider_test
{
class PluginRegistryTest : public ::testing::Test
{
protected:
    PluginRegistryTest() { processor.addListener (&record); }
    ~PluginRegistryTest() override { processor.removeListener (&record); }

    /** Sets a parameter from its normalised value, as the host would, and returns its plain value. */
    float setNormalised (const juce::String& id, float normalised)
    {
        registry.setNormValue (id, normalised);
        return registry.getValue (id);
    }

    QuendrilAudioProcessor processor;
    quendril::ParameterManager& registry = processor.getParameterManager();
    attachment_test::HostRecord record;
};

/** Highest alpha in the region among pixels close to `colour` in red, green and blue; 0 when
    none is. Finds how strongly a colour was drawn somewhere without knowing the exact pixel. */
inline int strongestAlphaOf (const juce::Image& image, juce::Rectangle<int> region, juce::Colour colour, int tolerance = 24)
{
    int strongest = 0;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (guitest::near (p.withAlpha (colour.getAlpha()), colour, tolerance))
                strongest = std::max (strongest, (int) p.getAlpha());
        }
    return strongest;
}

/** True when the two images agree within the tolerance everywhere in the region. */
inline ::testing::AssertionResult sameInRegion (const juce::Image& actual, const juce::Image& expected,
                                                juce::Rectangle<int> region, int tolerance = 8)
{
    int differing = 0;
    juce::Point<int> first;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (! guitest::near (actual.getPixelAt (x, y), expected.getPixelAt (x, y), tolerance) && differing++ == 0)
                first = { x, y };

    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at (" << first.x << ", " << first.y
                                         << "): #" << actual.getPixelAt (first.x, first.y).toDisplayString (true)
                                         << " instead of #" << expected.getPixelAt (first.x, first.y).toDisplayString (true);
}

/** The thickness of a vertical line at row y: the summed coverage of its colour across the row. */
inline float lineThicknessAt (const juce::Image& image, int y, juce::Colour colour)
{
    float thickness = 0.0f;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto p = image.getPixelAt (x, y);
        if (guitest::near (p.withAlpha (colour.getAlpha()), colour, 24))
            thickness += p.getFloatAlpha();
    }
    return thickness;
}
} // namespace slider_test
