// The knob, the fader and the text box, each enabled and disabled, probed in one table; and all
// of them built, painted at odd sizes and destroyed without a JUCE assertion.
#include "toolkit/ColourIds.h"
#include "toolkit/QuendirlTextSlider.h"
#include "toolkit/QuendrilLookAndFeel.h"
#include "toolkit/QuendrilRotarySlider.h"
#include "toolkit/QuendrilVerticalSlider.h"
#include "tests/toolkit/ParameterSliderTestSupport.h"

#include <functional>

using namespace slider_test;

namespace
{
// The fill and thumb colour the tests give the knob and the fader, so the probes can look for it.
const juce::Colour accent (0xFF4CCAF0);
const juce::Colour white = juce::Colours::white;

// A pixel of the rendered image that must show the given colour.
struct Probe
{
    juce::Point<int> at;
    juce::Colour colour;
};

/** The strongest alpha of a colour within a region must lie between the two bounds. */
struct Ink
{
    juce::Rectangle<int> region;
    juce::Colour colour;
    int lowest, highest;
};

// One widget in one state: the pixels it must show, and the bounds its strongest ink in a region
// must fall within.
struct Row
{
    const char* name;
    bool enabled;
    std::vector<Probe> probes;
    Ink ink;
};

class ParameterSliderStates : public PluginRegistryTest
{
protected:
    // Every widget takes the project look-and-feel from the panel; the destructor clears it while
    // both members still exist.
    ParameterSliderStates() { panel.setLookAndFeel (&lnf); }
    ~ParameterSliderStates() override { panel.setLookAndFeel (nullptr); }

    // Sets the widget's parameter first, so it draws a known value, then adds it to the panel.
    // Names ending in "knob" give the knob, "fader" gives the fader, and any other name gives the
    // text box.
    std::unique_ptr<juce::Component> make (const juce::String& name)
    {
        std::unique_ptr<juce::Component> widget;
        if (name.endsWith ("knob"))
        {
            // Drive at half its range; "bipolar knob" draws the same value with bipolar set.
            setNormalised ("distortion_drive", 0.5f);
            auto knob = std::make_unique<quendril::QuendrilRotarySlider> ("Drive", registry, "distortion_drive");
            knob->bipolar = name.startsWith ("bipolar");
            knob->setColour (juce::Slider::rotarySliderFillColourId, accent);
            knob->setBounds (0, 0, 110, 110);
            widget = std::move (knob);
        }
        else if (name == "fader")
        {
            // Gain at the top of its range, where the probe at (20, 20) looks for the accent
            // thumb.
            setNormalised ("output_gain", 1.0f);
            widget = std::make_unique<quendril::QuendrilVerticalSlider> (registry, "output_gain", "OUT");
            widget->setColour (juce::Slider::thumbColourId, accent);
            widget->setBounds (0, 0, 40, 200);
        }
        else
        {
            // Plain value 1 for the sequencer parameter; the table looks for this text in green
            // when enabled.
            registry.setValue ("pre_post_sequencer", 1.0f);
            widget = std::make_unique<quendril::QuendirlTextSlider> (registry, "pre_post_sequencer");
            // A clear box, so the text's own alpha shows in the image.
            widget->setColour (quendril::ColourIds::TextSlider::box, juce::Colours::transparentBlack);
            widget->setBounds (0, 0, 60, 24);
        }
        panel.addAndMakeVisible (*widget);
        return widget;
    }

    quendril::QuendrilLookAndFeel lnf;
    juce::Component panel;
};
} // namespace

TEST_F (ParameterSliderStates, EachClassEnabledAndDisabled)
{
    const juce::Colour pointer (0xFF1C1D20), body (0xFFD9D9D9), green (0xFF28E159);
    // Disabled ink may be no stronger than 0x4C plus 8 of slack: 76 + 8 = 84.
    constexpr int dim = 0x4C + 8;

    // Enabled widgets must draw their caption or text near full alpha (from 0xE0 or 0xC0 up to
    // 0xFF). Disabled ones must still draw it, at an alpha from 1 up to dim, and a disabled text
    // box is sought in white instead of green.
    const Row rows[] = {
        { "knob", true, { { { 55, 40 }, pointer }, { { 45, 55 }, body }, { { 55, 10 }, accent } }, { { 30, 86, 50, 18 }, white, 0xE0, 0xFF } },
        // The pointer keeps its full alpha; the body and the text are dimmed.
        { "knob", false, { { { 55, 40 }, pointer } }, { { 30, 86, 50, 18 }, white, 1, dim } },
        { "fader", true, { { { 20, 20 }, accent } }, { { 0, 184, 40, 16 }, white, 0xC0, 0xFF } },
        { "fader", false, {}, { { 0, 184, 40, 16 }, white, 1, dim } },
        { "text box", true, {}, { { 2, 2, 56, 20 }, green, 0xC0, 0xFF } },
        { "text box", false, {}, { { 2, 2, 56, 20 }, white, 1, dim } },
    };

    for (const auto& row : rows)
    {
        // Tags every failure in this pass with the widget and its state.
        SCOPED_TRACE (std::string (row.name) + (row.enabled ? " enabled" : " disabled"));
        auto widget = make (row.name);
        widget->setEnabled (row.enabled);
        const auto image = guitest::render (*widget);

        for (const auto& probe : row.probes)
            EXPECT_TRUE (guitest::pixelIs (image, probe.at.x, probe.at.y, probe.colour));

        // Takes the strongest alpha near the colour anywhere in the region, so the check doesn't
        // depend on where the glyphs land.
        const auto strongest = strongestAlphaOf (image, row.ink.region, row.ink.colour);
        EXPECT_GE (strongest, row.ink.lowest);
        EXPECT_LE (strongest, row.ink.highest);
    }

    // A disabled knob's body lets the background through.
    auto knob = make ("knob");
    knob->setEnabled (false);
    // The body probe must be below 0xC0 once the knob is disabled.
    EXPECT_LT (guitest::render (*knob).getPixelAt (45, 55).getAlpha(), 0xC0);
}

TEST_F (ParameterSliderStates, ADisabledFaderChangesOnlyItsDotAndText)
{
    auto fader = make ("fader");
    const auto enabled = guitest::render (*fader);
    // Disabling the panel disables the fader as its child, so the second render shows the disabled
    // look.
    panel.setEnabled (false);
    const auto disabled = guitest::render (*fader);

    // The thumb's dot is centred at (20, 20); its glow reaches about 10 px beyond it.
    const juce::Rectangle<int> dot (5, 5, 30, 30), text (0, 175, 40, 25);
    // Everything except the dot and text areas must render the same in both states; the
    // RectangleList splits that remainder into rectangles checked one by one.
    juce::RectangleList<int> unchanged (fader->getLocalBounds());
    unchanged.subtract (dot);
    unchanged.subtract (text);
    for (const auto& region : unchanged)
        EXPECT_TRUE (sameInRegion (disabled, enabled, region)) << region.toString();

    // The 4 x 4 square at the dot's centre must differ, and so must the text area.
    EXPECT_FALSE (sameInRegion (disabled, enabled, { 18, 18, 4, 4 }));
    EXPECT_FALSE (sameInRegion (disabled, enabled, text));
}

TEST_F (ParameterSliderStates, EveryOneBuildsPaintsAtOddSizesAndGoesAway)
{
    for (const auto* name : { "knob", "bipolar knob", "fader", "text box" })
    {
        // Each widget is painted once inside the panel and once taken out of it, with no parent.
        for (const bool inPanel : { true, false })
        {
            SCOPED_TRACE (std::string (name) + (inPanel ? " in a panel" : " alone"));
            auto widget = make (name);
            // Alone, the text box asks its own look-and-feel; the others bring theirs.
            const auto borrowsPalette = ! inPanel && dynamic_cast<quendril::QuendirlTextSlider*> (widget.get()) != nullptr;
            if (! inPanel)
                panel.removeChildComponent (widget.get());
            if (borrowsPalette)
                widget->setLookAndFeel (&lnf);

            // Each size is painted into a fresh 260 x 260 image; zero, tiny and extreme aspect
            // sizes are the cases most likely to trip an assertion.
            for (const auto size : { juce::Point<int> (0, 0), { 1, 1 }, { 3, 3 }, { 17, 240 }, { 240, 17 } })
            {
                widget->setSize (size.x, size.y);
                juce::Image image (juce::Image::ARGB, 260, 260, true);
                juce::Graphics g (image);
                widget->paintEntireComponent (g, false);
            }

            // Cleared before the widget is destroyed at the end of the pass, so the widget holds
            // no look-and-feel pointer when it goes.
            if (borrowsPalette)
                widget->setLookAndFeel (nullptr);
        }
    }
}
