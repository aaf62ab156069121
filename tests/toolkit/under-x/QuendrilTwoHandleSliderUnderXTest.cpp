// The range slider in a real window: the pointer over it switches its labels to the value
// texts, a handle under the pointer lights up, and real clicks reach the slider through its
// handles.
#include "engine/PluginProcessor.h"
#include "toolkit/ColourIds.h"
#include "toolkit/QuendrilTwoHandleSlider.h"
#include "tests/framework/attachments/AttachmentTestSupport.h"
#include "tests/support/XTestSupport.h"

namespace
{
const juce::Colour accent (0xFFEDAA2C);

class UnderXTwoHandleSlider : public xtest::UnderXTest
{
protected:
    UnderXTwoHandleSlider()
    {
        processor.addListener (&record);
        slider.setColour (quendril::ColourIds::TwoHandleSlider::groove, juce::Colour (0xFF1C1D20));
        slider.setColour (quendril::ColourIds::TwoHandleSlider::handle, accent);
        slider.setColour (quendril::ColourIds::TwoHandleSlider::rangeBar, accent);
        panel.addAndMakeVisible (slider);
        panel.addAndMakeVisible (loCutLabel);
        panel.addAndMakeVisible (hiCutLabel);
        slider.setBounds (sliderBounds);
        loCutLabel.setBounds (30, 39, 50, 20);
        hiCutLabel.setBounds (320, 39, 50, 20);
    }

    ~UnderXTwoHandleSlider() override { processor.removeListener (&record); }

    void SetUp() override
    {
        UnderXTest::SetUp();
        if (HasFatalFailure())
            return;
        x.movePointerTo (outside); // the pointer stays where an earlier test left it
        window = std::make_unique<xtest::DesktopWindow> (x, panel, bounds);
        ASSERT_TRUE (window->isShowing());
    }

    void TearDown() override { window.reset(); }

    /** A point of the slider, in its own coordinates, on the screen. */
    juce::Point<int> onScreen (juce::Point<float> inSlider) const
    {
        return bounds.getPosition() + sliderBounds.getPosition() + inSlider.roundToInt();
    }

    static juce::Point<float> centreOf (quendril::Handle& handle)
    {
        return handle.getPosition().toFloat() + handle.getLocalFloatBounds().getCentre();
    }

    bool showValues() const { return loCutLabel.getShownText() != "Lo Cut" && hiCutLabel.getShownText() != "Hi Cut"; }
    bool showCaptions() const { return loCutLabel.getShownText() == "Lo Cut" && hiCutLabel.getShownText() == "Hi Cut"; }

    const juce::Rectangle<int> bounds { 200, 150, 400, 100 };
    const juce::Rectangle<int> sliderBounds { 90, 40, 217, 18 };
    const juce::Point<int> outside { 1800, 1000 };
    QuendrilAudioProcessor processor;
    quendril::ParameterManager& registry = processor.getParameterManager();
    attachment_test::HostRecord record;
    juce::Component panel;
    quendril::QuendrilTwoHandleSlider slider { "Filter", registry.params.at ("delay_freq_end"), loCutLabel,
                                               registry.params.at ("delay_freq_start"), hiCutLabel, registry };
    quendril::ParamAttachedLabel loCutLabel { "Lo Cut", 500.0f };
    quendril::ParamAttachedLabel hiCutLabel { "Hi Cut", 500.0f };
    std::unique_ptr<xtest::DesktopWindow> window;
};
} // namespace

TEST_F (UnderXTwoHandleSlider, HoverShowsTheValueTextsLightsTheHandleAndLeavingBringsTheCaptionsBack)
{
    EXPECT_TRUE (showCaptions());

    x.movePointerTo (onScreen ({ 108.0f, 9.0f })); // the groove between the handles
    ASSERT_TRUE (xtest::waitUntil ([&] { return showValues(); }));
    EXPECT_EQ (loCutLabel.getShownText(), "20 Hz");
    EXPECT_EQ (hiCutLabel.getShownText(), "20.0 kHz");

    auto& lower = slider.getLowerHandle();
    const auto dot = centreOf (lower).toInt();
    EXPECT_TRUE (guitest::pixelIs (guitest::render (slider), dot.x, dot.y, accent));

    // Onto a handle: its dot brightens, and the labels hold on through the exit and enter.
    x.movePointerTo (onScreen (centreOf (lower)));
    ASSERT_TRUE (xtest::waitUntil ([&] { return lower.isMouseOver(); }));
    xtest::waitUntil ([] { return false; }, 600); // past the hold time
    EXPECT_TRUE (showValues());
    EXPECT_TRUE (guitest::pixelIs (guitest::render (slider), dot.x, dot.y, accent.withMultipliedBrightness (1.3f)));

    x.movePointerTo (outside);
    const auto left = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (xtest::waitUntil ([&] { return showCaptions(); }, 2000));
    EXPECT_LE (juce::Time::getMillisecondCounter() - left, 1000u);
}

TEST_F (UnderXTwoHandleSlider, RealClicksReachTheSliderThroughItsHandles)
{
    registry.setNormValue ("delay_freq_start", 0.6f);
    record.clear();

    // On the groove: nothing.
    x.movePointerTo (onScreen ({ 60.0f, 9.0f }));
    x.click();
    xtest::waitUntil ([] { return false; }, 200);
    EXPECT_EQ (record.events(), "");

    // On a handle: a gesture around no change.
    auto& upper = slider.getUpperHandle();
    x.movePointerTo (onScreen (centreOf (upper)));
    x.click();
    EXPECT_TRUE (xtest::waitUntil ([&] { return record.events() == "BE"; })) << record.events();
    EXPECT_NEAR (registry.getNormalizedValue ("delay_freq_start"), 0.6f, 1e-5f);

    // A double-click resets it, outside any gesture: JUCE reports it after the second release.
    xtest::waitUntil ([] { return false; }, 600); // not part of the click above
    record.clear();
    x.click();
    x.click();
    EXPECT_TRUE (xtest::waitUntil ([&] { return registry.getValue ("delay_freq_start") > 19999.0f; }));
    EXPECT_TRUE (xtest::waitUntil ([&] { return record.events() == "BEBES"; })) << record.events();
}
