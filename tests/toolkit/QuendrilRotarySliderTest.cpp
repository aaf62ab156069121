// The knob drawn at 110 x 110 and probed where its parts lie, its bipolar arc, and its mouse
// defaults, bound to the real processor's parameters.
#include "toolkit/Fonts.h"
#include "toolkit/QuendrilRotarySlider.h"
#include "tests/toolkit/ParameterSliderTestSupport.h"

using namespace slider_test;

namespace
{
const juce::Colour accent (0xFFFF7C73);
const juce::Colour body (0xFFD9D9D9);
const juce::Colour pointer (0xFF1C1D20);

// 110 x 110 puts the centre at (55, 55) with a radius of 50: ring 40 to 50, value arc 28 to 34.
const juce::Point<int> pointerPixel (55, 40), bodyPixel (45, 55), ringPixel (55, 10), arcTopPixel (55, 24);
// The value arc's radius at 60 degrees either side of twelve o'clock.
const juce::Point<int> arcLeftPixel (28, 39), arcRightPixel (82, 39);

class RotaryKnob : public PluginRegistryTest
{
protected:
    std::unique_ptr<quendril::QuendrilRotarySlider> makeKnob (const juce::String& id, float normalised, bool bipolar = false)
    {
        setNormalised (id, normalised);
        auto knob = std::make_unique<quendril::QuendrilRotarySlider> ("Drive", registry, id);
        knob->bipolar = bipolar;
        knob->setColour (juce::Slider::rotarySliderFillColourId, accent);
        knob->setBounds (0, 0, 110, 110);
        return knob;
    }

    juce::Image renderAt (float normalised, bool bipolar = false, const juce::String& id = "distortion_drive")
    {
        return guitest::render (*makeKnob (id, normalised, bipolar));
    }

    static int alphaAt (const juce::Image& image, juce::Point<int> p) { return image.getPixelAt (p.x, p.y).getAlpha(); }
};
} // namespace

TEST_F (RotaryKnob, AtTheMiddlePointerBodyAndRingLieWhereTheyShould)
{
    const auto image = renderAt (0.5f);

    EXPECT_TRUE (guitest::pixelIs (image, pointerPixel.x, pointerPixel.y, pointer));
    EXPECT_TRUE (guitest::pixelIs (image, bodyPixel.x, bodyPixel.y, body));
    EXPECT_TRUE (guitest::pixelIs (image, ringPixel.x, ringPixel.y, accent));
    EXPECT_TRUE (guitest::pixelIs (image, arcLeftPixel.x, arcLeftPixel.y, accent));
    EXPECT_LT (alphaAt (image, arcRightPixel), 0x80) << "the value arc stops at twelve o'clock";
}

TEST_F (RotaryKnob, ValueArcGrowsClockwiseFromTheStartOfTheRange)
{
    EXPECT_TRUE (guitest::pixelIs (renderAt (0.75f), arcTopPixel.x, arcTopPixel.y, accent));

    const auto quarter = renderAt (0.25f);
    EXPECT_LT (alphaAt (quarter, arcTopPixel), 0x60) << "only the ring's glow reaches there";
    EXPECT_LT (alphaAt (quarter, arcLeftPixel), 0x80);

    // At the bottom of the range no arc at all; at the top it reaches the end of the ring's range.
    const auto bottom = renderAt (0.0f);
    const auto top = renderAt (1.0f);
    for (const auto p : { arcLeftPixel, arcTopPixel, arcRightPixel })
    {
        EXPECT_LT (alphaAt (bottom, p), 0x60) << p.toString();
        EXPECT_TRUE (guitest::pixelIs (top, p.x, p.y, accent)) << p.toString();
    }
}

TEST_F (RotaryKnob, BipolarArcGrowsFromTwelveOClockAndShowsOnlyTheTickAtTheMiddle)
{
    const struct
    {
        float normalised;
        bool left, right;
    } cases[] = { { 0.5f, false, false }, { 0.25f, true, false }, { 0.75f, false, true } };

    for (const auto& c : cases)
    {
        const auto image = renderAt (c.normalised, true, "distortion_gain");
        EXPECT_TRUE (guitest::pixelIs (image, arcTopPixel.x, arcTopPixel.y, accent)) << c.normalised;
        EXPECT_EQ (guitest::near (image.getPixelAt (arcLeftPixel.x, arcLeftPixel.y), accent), c.left) << c.normalised;
        EXPECT_EQ (guitest::near (image.getPixelAt (arcRightPixel.x, arcRightPixel.y), accent), c.right) << c.normalised;
    }

    // The tick is narrow: a few degrees off twelve o'clock there is no arc at the middle.
    const auto middle = renderAt (0.5f, true, "distortion_gain");
    EXPECT_LT (alphaAt (middle, { 47, 25 }), 0x40);
    EXPECT_LT (alphaAt (middle, { 63, 25 }), 0x40);
}

TEST_F (RotaryKnob, PointerFollowsTheValue)
{
    // Five sixths of the range turn the pointer to three o'clock: 90 degrees clockwise.
    const auto image = renderAt (5.0f / 6.0f);
    EXPECT_TRUE (guitest::pixelIs (image, 70, 55, pointer));
    EXPECT_FALSE (guitest::near (image.getPixelAt (pointerPixel.x, pointerPixel.y), pointer));
}

TEST_F (RotaryKnob, ARingColourWithAlphaStaysOpaqueWhileTheValueArcTurnsTranslucent)
{
    auto knob = makeKnob ("distortion_drive", 0.5f);
    knob->setColour (juce::Slider::rotarySliderFillColourId, accent.withAlpha ((juce::uint8) 0x40));
    const auto image = guitest::render (*knob);

    EXPECT_EQ (alphaAt (image, ringPixel), 0xFF);
    EXPECT_LT (alphaAt (image, arcLeftPixel), 0xC0);
}

TEST_F (RotaryKnob, DoubleClickAndAltClickGiveTheParametersDefault)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys altLeft (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);

    for (const bool doubleClick : { true, false })
    {
        auto knob = makeKnob ("distortion_drive", 0.8f);
        record.clear();
        const auto centre = knob->getLocalBounds().getCentre().toFloat();

        if (doubleClick)
        {
            knob->mouseDoubleClick (guitest::mouseEvent (*knob, centre, left, 2));
        }
        else
        {
            knob->mouseDown (guitest::mouseEvent (*knob, centre, altLeft));
            knob->mouseUp (guitest::mouseEvent (*knob, centre, altLeft));
        }

        EXPECT_EQ (registry.getValue ("distortion_drive"), 10.0f) << (doubleClick ? "double-click" : "alt-click");
        EXPECT_EQ (knob->getValue(), 10.0);
        EXPECT_EQ (record.events(), "BSE") << "one gesture around the change";
    }
}

TEST_F (RotaryKnob, AnUndeclaredIdentifierFailsConstruction)
{
    EXPECT_THROW (quendril::QuendrilRotarySlider ("Drive", registry, "no_such_parameter"), std::out_of_range);
}

TEST_F (RotaryKnob, AnOverLongCaptionEndsInAnEllipsis)
{
    const juce::String caption ("Drive Drive Drive");
    setNormalised ("distortion_drive", 0.0f);
    quendril::QuendrilRotarySlider knob (caption, registry, "distortion_drive");
    // A blue ring and glow: only the caption is white.
    knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::blue);
    knob.setBounds (0, 0, 62, 82);
    const auto image = guitest::render (knob);

    // The text area: the bottom fifth of the 52 x 72 drawing area, across the knob's width.
    const juce::Rectangle<float> area (0.0f, 77.0f - 0.2f * 72.0f, 62.0f, 0.2f * 72.0f);
    juce::Image expected (juce::Image::ARGB, 62, 82, true);
    {
        juce::Graphics g (expected);
        g.setColour (juce::Colours::white);
        g.setFont (quendril::InterLight.withPointHeight (12.0f));
        g.drawText (caption, area, juce::Justification::centred, true);
    }
    EXPECT_TRUE (guitest::inkWhereTheReferenceHasIt (image, expected, area.getSmallestIntegerContainer(),
                                                     [] (juce::Colour c) { return (int) c.getGreen() * c.getAlpha() / 255; }));
}
