// The knob, the fader and the text box under a real pointer: what each shows while the mouse is
// over it, enabled and disabled, and the text box stepping on a real double-click.
#include "toolkit/ColourIds.h"
#include "toolkit/Fonts.h"
#include "toolkit/QuendirlTextSlider.h"
#include "toolkit/QuendrilLookAndFeel.h"
#include "toolkit/QuendrilRotarySlider.h"
#include "toolkit/QuendrilVerticalSlider.h"
#include "tests/toolkit/ParameterSliderTestSupport.h"
#include "tests/support/XTestSupport.h"

using namespace slider_test;

namespace
{
const juce::Colour accent (0xFFFF7C73);
// Dim enough that 1.3 times its brightness does not clip.
const juce::Colour thumbColour (0xFF9A8F40);

// The knob's text strip clear of its ring, and the fader's text clear of its track's end.
const juce::Rectangle<int> knobText (30, 86, 50, 18), faderText (0, 184, 40, 16);
// On the knob's value arc, 60 degrees before twelve o'clock.
const juce::Point<int> knobArc (28, 39);

/** The three controls side by side in one panel with the toolkit's palette, as a section shows them. */
struct Panel : juce::Component
{
    Panel (quendril::ParameterManager& registry)
        : knob ("Drive", registry, "distortion_drive"),
          fader (registry, "input_gain", "IN"),
          box (registry, "rhythm_trim_mult")
    {
        setLookAndFeel (&lnf);
        knob.setColour (juce::Slider::rotarySliderFillColourId, accent);
        fader.setColour (juce::Slider::thumbColourId, thumbColour);
        // A clear box, so the text's own colour and alpha show in the image.
        box.setColour (quendril::ColourIds::TextSlider::box, juce::Colours::transparentBlack);
        knob.setBounds (0, 0, 110, 110);
        fader.setBounds (130, 0, 40, 200);
        box.setBounds (190, 0, 60, 24);
        for (auto* c : std::initializer_list<juce::Component*> { &knob, &fader, &box })
            addAndMakeVisible (c);
    }

    ~Panel() override { setLookAndFeel (nullptr); }

    quendril::QuendrilLookAndFeel lnf;
    quendril::QuendrilRotarySlider knob;
    quendril::QuendrilVerticalSlider fader;
    quendril::QuendirlTextSlider box;
};

class UnderXParameterSliders : public xtest::UnderXTest
{
protected:
    void SetUp() override
    {
        UnderXTest::SetUp();
        if (HasFatalFailure())
            return;
        registry.setNormValue ("distortion_drive", 0.5f);
        registry.setNormValue ("input_gain", 0.75f);
        registry.setValue ("rhythm_trim_mult", 0.0f);
        panel = std::make_unique<Panel> (registry);
        x.movePointerTo (outside);
        window = std::make_unique<xtest::DesktopWindow> (x, *panel, bounds);
        ASSERT_TRUE (window->isShowing());
    }

    void TearDown() override
    {
        window.reset();
        panel.reset();
    }

    /** Puts the real pointer over the control and waits until the control knows it. */
    bool hover (juce::Component& control)
    {
        x.movePointerTo (control.getScreenBounds().getCentre());
        return xtest::waitUntil ([&] { return control.isMouseOverOrDragging(); });
    }

    bool leave (juce::Component& control)
    {
        x.movePointerTo (outside);
        return xtest::waitUntil ([&] { return ! control.isMouseOverOrDragging(); });
    }

    /** A knob drawn away from the pointer with the given caption: what the text strip should show. */
    juce::Image knobShowing (const juce::String& caption, bool enabled)
    {
        quendril::QuendrilRotarySlider twin (caption, registry, "distortion_drive");
        twin.setColour (juce::Slider::rotarySliderFillColourId, accent);
        twin.setBounds (0, 0, 110, 110);
        twin.setEnabled (enabled);
        return guitest::render (twin);
    }

    /** The fader's text square drawn by hand: white at the given alpha, at the given height. */
    static juce::Image faderShowing (const juce::String& text, float pointHeight, juce::uint8 alpha)
    {
        juce::Image image (juce::Image::ARGB, 40, 200, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.setFont (quendril::InterBold.withPointHeight (pointHeight));
        g.drawText (text, juce::Rectangle<float> (0.0f, 175.0f, 40.0f, 40.0f), juce::Justification::centred, true);
        return image;
    }

    QuendrilAudioProcessor processor;
    quendril::ParameterManager& registry = processor.getParameterManager();
    const juce::Rectangle<int> bounds { 200, 150, 260, 210 };
    const juce::Point<int> outside { 1800, 1000 };
    std::unique_ptr<Panel> panel;
    std::unique_ptr<xtest::DesktopWindow> window;
};
} // namespace

TEST_F (UnderXParameterSliders, AHoveredKnobShowsTheValueTextWithItsUnitOnceAndABrighterArc)
{
    auto& knob = panel->knob;
    ASSERT_TRUE (hover (knob));
    const auto hovered = guitest::render (knob);

    EXPECT_TRUE (sameInRegion (hovered, knobShowing ("50 %", true), knobText));
    EXPECT_TRUE (guitest::pixelIs (hovered, knobArc.x, knobArc.y, accent.withMultipliedBrightness (1.1f)));
    EXPECT_TRUE (guitest::pixelIs (hovered, 55, 10, accent)) << "the ring is not brightened";

    ASSERT_TRUE (leave (knob));
    const auto away = guitest::render (knob);
    EXPECT_TRUE (sameInRegion (away, knobShowing ("Drive", true), knob.getLocalBounds()));
}

TEST_F (UnderXParameterSliders, EachClassHoveredEnabledAndDisabled)
{
    const juce::Colour hoveredGreen (0xFF2DFF65), green (0xFF28E159);

    for (const bool enabled : { true, false })
    {
        SCOPED_TRACE (enabled ? "enabled" : "disabled");
        panel->setEnabled (enabled);

        // Knob: the value text only while enabled; a disabled one keeps its caption and arc.
        ASSERT_TRUE (hover (panel->knob));
        const auto knob = guitest::render (panel->knob);
        EXPECT_TRUE (sameInRegion (knob, knobShowing (enabled ? "50 %" : "Drive", enabled), knobText));
        if (! enabled)
            EXPECT_TRUE (sameInRegion (knob, knobShowing ("Drive", false), panel->knob.getLocalBounds()));

        // Fader: the value text at the smaller size, also while disabled, and a brighter dot
        // while enabled.
        const auto faderAway = guitest::render (panel->fader);
        ASSERT_TRUE (hover (panel->fader));
        const auto fader = guitest::render (panel->fader);
        EXPECT_TRUE (sameInRegion (fader, faderShowing ("24.0 dB", 11.0f, enabled ? 0xFF : 0x4C), faderText));
        // Three quarters up the track: 180 - 0.75 * 160.
        const auto dotAway = faderAway.getPixelAt (20, 60);
        const auto dot = fader.getPixelAt (20, 60);
        if (enabled)
            EXPECT_GT (dot.getBrightness(), dotAway.getBrightness() + 0.02f);

        // Text box: a brighter green while enabled, white at 0x80 while disabled.
        ASSERT_TRUE (hover (panel->box));
        const auto box = guitest::render (panel->box);
        const juce::Rectangle<int> inside (2, 2, 56, 20);
        if (enabled)
        {
            EXPECT_GE (strongestAlphaOf (box, inside, hoveredGreen, 10), 0xC0);
            EXPECT_EQ (strongestAlphaOf (box, inside, green, 10), 0);
        }
        else
        {
            const auto strongest = strongestAlphaOf (box, inside, juce::Colours::white, 10);
            EXPECT_GT (strongest, 0x4C + 8);
            EXPECT_LE (strongest, 0x80 + 8);
        }
        ASSERT_TRUE (leave (panel->box));
    }
}

TEST_F (UnderXParameterSliders, ARealDoubleClickOnTheTextBoxStepsTwice)
{
    ASSERT_TRUE (hover (panel->box));
    x.click();
    x.click();
    EXPECT_TRUE (xtest::waitUntil ([&] { return registry.getValue ("rhythm_trim_mult") == 2.0f; }))
        << registry.getValue ("rhythm_trim_mult");
    xtest::waitUntil ([] { return false; }, 200);
    EXPECT_EQ (registry.getValue ("rhythm_trim_mult"), 2.0f) << "1x, 2x, 3x: no reset to the default";
    EXPECT_EQ (panel->box.getValue(), 2.0);
}
