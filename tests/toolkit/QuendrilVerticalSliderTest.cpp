// The fader's layout at 40 and 100 px wide, probed in the image, and its two kinds of binding:
// JUCE's attachment for a host parameter, the registry's for a hidden value.
#include "toolkit/Fonts.h"
#include "toolkit/QuendrilVerticalSlider.h"
#include "tests/toolkit/ParameterSliderTestSupport.h"

using namespace slider_test;

namespace
{
const juce::Colour trackColour (0xFF3050FF);
const juce::Colour thumbColour (0xFFF9ED80);

class VerticalFader : public PluginRegistryTest
{
protected:
    std::unique_ptr<quendril::QuendrilVerticalSlider> makeFader (int width, int height, float normalised,
                                                                 const juce::String& id = "input_gain")
    {
        setNormalised (id, normalised);
        auto fader = std::make_unique<quendril::QuendrilVerticalSlider> (registry, id, "IN");
        fader->setColour (juce::Slider::backgroundColourId, trackColour);
        fader->setColour (juce::Slider::thumbColourId, thumbColour);
        fader->setBounds (0, 0, width, height);
        return fader;
    }

    static bool isTrack (const juce::Image& image, int x, int y)
    {
        return guitest::near (image.getPixelAt (x, y), trackColour);
    }
};
} // namespace

TEST_F (VerticalFader, At40By200TheThumbIsHalfTheWidthAndTheTrackRunsBetweenItsRadii)
{
    auto fader = makeFader (40, 200, 1.0f);
    EXPECT_EQ (fader->getLookAndFeel().getSliderThumbRadius (*fader), 20);

    // At the top of the range the thumb's dot sits at the track's top end, 20 px down.
    const auto top = guitest::render (*fader);
    EXPECT_TRUE (guitest::pixelIs (top, 20, 20, thumbColour));
    EXPECT_TRUE (isTrack (top, 20, 100));
    EXPECT_TRUE (isTrack (top, 20, 178));
    EXPECT_FALSE (isTrack (top, 20, 183)) << "the track ends 160 px below its top";
    EXPECT_NEAR (lineThicknessAt (top, 100, trackColour), 2.0f, 0.15f);

    // At the bottom the dot sits at the lower end, and the track's top end shows.
    const auto bottom = guitest::render (*makeFader (40, 200, 0.0f));
    EXPECT_TRUE (guitest::pixelIs (bottom, 20, 180, thumbColour));
    EXPECT_TRUE (isTrack (bottom, 20, 22));
    EXPECT_FALSE (isTrack (bottom, 20, 17));
}

TEST_F (VerticalFader, TheTrackLineIsAtMostThreePixelsThick)
{
    const auto image = guitest::render (*makeFader (100, 300, 1.0f));
    EXPECT_NEAR (lineThicknessAt (image, 150, trackColour), 3.0f, 0.15f);
}

TEST_F (VerticalFader, TheCaptionSitsInTheSquareBelowTheTrack)
{
    const auto image = guitest::render (*makeFader (40, 200, 1.0f));

    // The square of the fader's width whose top is the track area's height plus 15: 175.
    juce::Image expected (juce::Image::ARGB, 40, 200, true);
    {
        juce::Graphics g (expected);
        g.setColour (juce::Colours::white);
        g.setFont (quendril::InterBold.withPointHeight (12.0f));
        g.drawText ("IN", juce::Rectangle<float> (0.0f, 175.0f, 40.0f, 40.0f), juce::Justification::centred, true);
    }
    // Below the track's end and its round cap.
    EXPECT_TRUE (sameInRegion (image, expected, { 0, 184, 40, 16 }));
    EXPECT_GT (strongestAlphaOf (image, { 0, 184, 40, 16 }, juce::Colours::white), 0xC0);
}

TEST_F (VerticalFader, AHostParameterIsBoundBothWaysWithItsRangeDefaultAndGestures)
{
    auto fader = makeFader (40, 200, 0.5f);
    EXPECT_EQ (fader->getMinimum(), -48.0);
    EXPECT_EQ (fader->getMaximum(), 48.0);

    registry.setValue ("input_gain", 12.0f);
    EXPECT_EQ (fader->getValue(), 12.0);

    record.clear();
    fader->mouseDoubleClick (guitest::mouseEvent (*fader, { 20.0f, 100.0f }, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (registry.getValue ("input_gain"), 0.0f) << "the default";
    EXPECT_EQ (record.events(), "BSE");

    record.clear();
    fader->mouseDown (guitest::mouseEvent (*fader, { 20.0f, 100.0f }));
    fader->mouseDrag (guitest::mouseEvent (*fader, { 20.0f, 60.0f }));
    fader->mouseUp (guitest::mouseEvent (*fader, { 20.0f, 60.0f }));
    EXPECT_GT (registry.getValue ("input_gain"), 10.0f);
    EXPECT_EQ (registry.getValue ("input_gain"), (float) fader->getValue());
    EXPECT_EQ (record.events().front(), 'B');
    EXPECT_EQ (record.events().back(), 'E');
}

TEST_F (VerticalFader, AHiddenValueIsBoundThroughTheRegistry)
{
    auto fader = makeFader (40, 200, 0.0f, "rhythm_reset");
    ASSERT_EQ (registry.getParam ("rhythm_reset"), nullptr) << "a value that lives only in the state";

    fader->setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (registry.getValue ("rhythm_reset"), 1.0f);

    registry.setValue ("rhythm_reset", 0.0f);
    EXPECT_EQ (fader->getValue(), 0.0);
}

TEST_F (VerticalFader, AnUndeclaredIdentifierFailsConstruction)
{
    EXPECT_THROW (quendril::QuendrilVerticalSlider (registry, "no_such_parameter", "IN"), std::out_of_range);
}
