/*
 * Checks that a SliderAttachment binds a slider to a registry parameter. Construction copies the
 * value, range and text conversion, each user drag or default reset writes one begin/set/end
 * gesture, and choice parameters snap to whole steps. Audio-thread changes reach the slider only
 * on the message thread, merged into the last value. Destruction stops both directions, and a
 * value the slider pushes back during an update is not echoed.
 */
#include "framework/attachments/SliderAttachment.h"
#include "tests/framework/attachments/AttachmentTestSupport.h"

#include <algorithm>

using namespace attachment_test;

namespace
{
class SliderAttachmentTest : public AttachmentTest
{
protected:
    SliderAttachmentTest()
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        // With no text box, no width is taken from the track, so the x positions used below spread
        // across the -48 to 48 range.
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setBounds (0, 0, 200, 20);
        slider.onValueChange = [this] { ++sliderChanges; };
    }

    juce::MouseEvent at (float x, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
    {
        return guitest::mouseEvent (slider, { x, 10.0f }, mods, clicks);
    }

    juce::Slider slider;
    int sliderChanges = 0;
};
} // namespace

TEST_F (SliderAttachmentTest, ConstructionShowsTheValueRangeAndTextWithoutWritingTheParameter)
{
    registry.setValue ("gain", 12.5f);
    record.clear();

    quendril::SliderAttachment attachment (registry, "gain", slider);

    EXPECT_EQ (slider.getValue(), 12.5);
    EXPECT_EQ (slider.getMinimum(), -48.0);
    EXPECT_EQ (slider.getMaximum(), 48.0);
    // The " dB" comes from the label the fixture declares for gain; parsing reads the number back
    // without the unit.
    EXPECT_EQ (slider.getTextFromValue (12.5), "12.5 dB") << "the unit of the processor's own declaration";
    EXPECT_EQ (slider.getValueFromText ("-3.25 dB"), -3.25);
    EXPECT_EQ (record.events(), "");
    EXPECT_EQ (registry.getValue ("gain"), 12.5f);
}

TEST_F (SliderAttachmentTest, ADragIsOneGestureAroundASetForEveryStep)
{
    quendril::SliderAttachment attachment (registry, "gain", slider);
    record.clear();
    sliderChanges = 0;

    slider.mouseDown (at (20.0f));
    for (float x : { 60.0f, 100.0f, 140.0f, 180.0f })
        slider.mouseDrag (at (x));
    slider.mouseUp (at (180.0f));

    EXPECT_GE (sliderChanges, 4);
    // Each slider value change must match exactly one S, all between a single B and E, so steps
    // are neither merged nor written twice.
    EXPECT_EQ (record.events(), "B" + std::string ((size_t) sliderChanges, 'S') + "E");
    EXPECT_FLOAT_EQ (registry.getValue ("gain"), (float) slider.getValue());
    // 180 of 200 px lies near the top of -48 to 48, so the final value is expected above 30.
    EXPECT_GT (slider.getValue(), 30.0);
}

TEST_F (SliderAttachmentTest, DoubleClickAndAltClickGiveTheDefaultInOneGesture)
{
    const struct
    {
        const char* name;
        bool doubleClick;
    } cases[] = { { "double-click", true }, { "alt-click", false } };

    quendril::SliderAttachment attachment (registry, "gain", slider);

    for (const auto& c : cases)
    {
        // Gain is moved to 30 each round so the reset to its declared default, -6, is a real
        // change.
        registry.setValue ("gain", 30.0f);
        record.clear();

        if (c.doubleClick)
        {
            slider.mouseDoubleClick (at (150.0f, juce::ModifierKeys::leftButtonModifier, 2));
        }
        else
        {
            const juce::ModifierKeys altLeft (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
            slider.mouseDown (at (150.0f, altLeft));
            slider.mouseUp (at (150.0f, altLeft));
        }

        EXPECT_EQ (registry.getValue ("gain"), -6.0f) << c.name;
        EXPECT_EQ (slider.getValue(), -6.0) << c.name;
        EXPECT_EQ (record.events(), "BSE") << c.name;
    }
}

TEST_F (SliderAttachmentTest, ChoiceSnapsToItsStepsAndShowsItsTexts)
{
    quendril::SliderAttachment attachment (registry, "level", slider);

    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 3.0);

    const juce::StringArray texts { "Low", "Lo-Mid", "Hi-Mid", "High" };
    for (int i = 0; i < texts.size(); ++i)
    {
        // Adding 0.4 checks snapping: 2.4 must settle on 2, be written as 2.0 and show "Hi-Mid".
        // Lower-case text still parses, so choice matching ignores case.
        slider.setValue (i + 0.4, juce::sendNotificationSync);
        EXPECT_EQ (slider.getValue(), (double) i);
        EXPECT_EQ (registry.getValue ("level"), (float) i);
        EXPECT_EQ (slider.getTextFromValue (slider.getValue()), texts[i]);
        EXPECT_EQ (slider.getValueFromText (texts[i].toLowerCase()), (double) i);
    }
}

TEST_F (SliderAttachmentTest, FewerThanTwoChoicesStillGiveTheSliderARealRange)
{
    // Level starts at 0, so the expected value is the range start whatever the choices.
    registry.setValue ("level", 0.0f);

    for (const auto& choices : { juce::StringArray { "Only" }, juce::StringArray {} })
    {
        // JUCE makes no host parameter of fewer than two choices, so only the copy says so.
        registry.declarations.at ("level").choices = choices;
        juce::Slider s;
        quendril::SliderAttachment attachment (registry, "level", s);

        EXPECT_EQ (s.getMinimum(), 0.0) << choices.size();
        EXPECT_GT (s.getMaximum(), s.getMinimum()) << choices.size();
        EXPECT_EQ (s.getValue(), 0.0) << choices.size();
    }
}

TEST_F (SliderAttachmentTest, AudioThreadBurstReachesTheSliderOnceWithTheLastValue)
{
    quendril::SliderAttachment attachment (registry, "gain", slider);
    markAudioThread();
    sliderChanges = 0;

    // The last write, i = 1000, gives -40 + 0.08 × 1000 = 40, the value the slider should end on.
    audio.run ([this] {
        for (int i = 1; i <= 1000; ++i)
            registry.setValue ("gain", -40.0f + 0.08f * (float) i);
    });
    EXPECT_EQ (sliderChanges, 0) << "the slider is touched on the message thread only";

    ASSERT_TRUE (runLoopUntil ([this] { return sliderChanges > 0; }));
    // After the first delivery, three more poll intervals give any further update time to arrive,
    // so exactly one change can be asserted.
    guitest::runMessageLoop (3 * ParameterManagerAttachment::pollIntervalMs);

    EXPECT_EQ (sliderChanges, 1);
    EXPECT_EQ (slider.getValue(), (double) registry.getValue ("gain"));
    EXPECT_NEAR (slider.getValue(), 40.0, 1.0e-3);
    EXPECT_EQ (record.events(), std::string (1000, 'S')) << "nothing is sent back";
}

TEST_F (SliderAttachmentTest, DestructionStopsBothDirectionsAndDropsAPendingUpdate)
{
    auto attachment = std::make_unique<quendril::SliderAttachment> (registry, "gain", slider);
    markAudioThread();
    // This 20 waits for the message loop; resetting the attachment first must drop it, so the
    // slider keeps gain's default, -6, even after the later 10.
    audio.run ([this] { registry.setValue ("gain", 20.0f); });

    attachment.reset();
    guitest::runMessageLoop (3 * ParameterManagerAttachment::pollIntervalMs);
    registry.setValue ("gain", 10.0f);
    EXPECT_EQ (slider.getValue(), -6.0);

    record.clear();
    slider.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (record.events(), "");
    EXPECT_EQ (registry.getValue ("gain"), 10.0f);
}

namespace
{
/** A slider that refuses values above a limit by setting its parameter back from valueChanged,
    which runs while the attachment is still pushing the first value in. */
class LimitingSlider : public juce::Slider
{
public:
    LimitingSlider (quendril::ParameterManager& m, float max) : manager (m), limit (max) {}

    void valueChanged() override
    {
        if (getValue() > limit)
            manager.setValue ("gain", limit);
    }

    quendril::ParameterManager& manager;
    const float limit;
};
} // namespace

TEST_F (SliderAttachmentTest, APushedValueNeverEchoesBackEvenWhenThePushStartsAnother)
{
    LimitingSlider limited (registry, 5.0f);
    quendril::SliderAttachment attachment (registry, "gain", limited);
    record.clear();

    // 8 is over the limit of 5: the host hears an S for 8 and an S for the limit, with no gesture
    // and no echo of either.
    registry.setValue ("gain", 8.0f);

    EXPECT_EQ (record.events(), "SS") << "the change and the slider's own limit, no echo";
    EXPECT_EQ (registry.getValue ("gain"), 5.0f);
    EXPECT_EQ (limited.getValue(), 5.0);
}
