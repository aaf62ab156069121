#include "toolkit/ColourIds.h"
#include "toolkit/QuendrilLookAndFeel.h"
#include "toolkit/QuendrilPeakMeter.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/toolkit/ParameterSliderTestSupport.h"
#include "tests/toolkit/RepaintRecorder.h"

#include <cmath>

namespace
{
namespace meterIds = quendril::ColourIds::LevelMeter;

/** Levels and clip flags set by the test; every call is recorded. */
struct FakeSource : quendril::QuendrilPeakMeter::DataSource
{
    float getNormalizedMeterValue (int meter, int channel) override
    {
        calls.add ("level " + juce::String (meter) + " " + juce::String (channel));
        return levels[(size_t) channel];
    }
    bool getChannelIsClipped (int meter, int channel) override
    {
        calls.add ("clip " + juce::String (meter) + " " + juce::String (channel));
        return clipped[(size_t) channel];
    }
    float getMaxValue (int meter, int channel) override
    {
        calls.add ("max " + juce::String (meter) + " " + juce::String (channel));
        return 0.0f;
    }

    std::array<float, 2> levels { 0.0f, 0.0f };
    std::array<bool, 2> clipped { false, false };
    juce::StringArray calls;
};

/** An 80 x 800 meter: bars red, frame green, background blue, clip yellow. With T = 20 the left
    column's frame spans x 13..27, its background 15..25 and its inner column y 25..795. */
struct MeterFixture : ::testing::Test
{
    MeterFixture()
    {
        meter.setLookAndFeel (&lnf);
        meter.setColour (meterIds::bars, juce::Colours::red);
        meter.setColour (meterIds::frame, juce::Colour (0xFF00FF00));
        meter.setColour (meterIds::background, juce::Colours::blue);
        meter.setColour (meterIds::clip, juce::Colours::yellow);
        meter.setBounds (0, 0, 80, 800);
    }
    ~MeterFixture() override { meter.setLookAndFeel (nullptr); }

    quendril::QuendrilLookAndFeel lnf;
    FakeSource source;
    quendril::QuendrilPeakMeter meter { &source, 1 };
};
} // namespace

TEST_F (MeterFixture, DrawsFrameBackgroundBarsAndClipCell)
{
    source.levels = { 0.5f, 0.9f };
    source.clipped = { true, false };
    const auto image = guitest::render (meter);

    EXPECT_TRUE (guitest::pixelIs (image, 20, 600, juce::Colours::red));
    EXPECT_TRUE (guitest::pixelIs (image, 20, 300, juce::Colours::blue));
    EXPECT_TRUE (guitest::pixelIs (image, 14, 300, juce::Colour (0xFF00FF00)));
    EXPECT_TRUE (guitest::pixelIs (image, 20, 10, juce::Colours::yellow));
    EXPECT_TRUE (guitest::pixelIs (image, 60, 10, juce::Colours::blue));
    EXPECT_TRUE (guitest::pixelIs (image, 60, 200, juce::Colours::red));
    // Outside every frame nothing but the glow, which has faded far from the bars.
    EXPECT_EQ (image.getPixelAt (5, 100).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (40, 300).getAlpha(), 0);
}

TEST_F (MeterFixture, BarHeightFollowsTheLevelAndRisesAboveTheColumnPastOne)
{
    struct Case
    {
        float level;
        int topOfBar; // first row drawn in the bar colour, in the inner column of 25..795
    };
    for (const auto c : { Case { 1.0f, 25 }, Case { 0.5f, 410 }, Case { 0.25f, 603 } })
    {
        source.levels = { c.level, c.level };
        const auto image = guitest::render (meter);
        EXPECT_TRUE (guitest::pixelIs (image, 20, c.topOfBar + 2, juce::Colours::red)) << c.level;
        EXPECT_FALSE (guitest::pixelIs (image, 20, c.topOfBar - 3, juce::Colours::red)) << c.level;
        EXPECT_TRUE (guitest::pixelIs (image, 60, c.topOfBar + 2, juce::Colours::red)) << c.level;
    }

    // 1.25 of a 770-pixel column reaches 192.5 pixels above its top, past the clip cell.
    source.levels = { 1.25f, 0.0f };
    const auto image = guitest::render (meter);
    EXPECT_TRUE (guitest::pixelIs (image, 20, 10, juce::Colours::red));
    EXPECT_TRUE (guitest::pixelIs (image, 60, 600, juce::Colours::blue));
}

TEST_F (MeterFixture, EmptyOrNonsenseLevelsDrawNoBar)
{
    const auto nan = std::nanf ("");
    const auto inf = std::numeric_limits<float>::infinity();
    for (const auto level : { 0.0f, -0.5f, nan, -inf })
    {
        source.levels = { level, level };
        const auto image = guitest::render (meter);
        EXPECT_TRUE (guitest::pixelIs (image, 20, 790, juce::Colours::blue)) << level;
        EXPECT_TRUE (guitest::pixelIs (image, 60, 790, juce::Colours::blue)) << level;
    }

    source.levels = { inf, 1.0e30f };
    const auto image = guitest::render (meter);
    EXPECT_TRUE (guitest::pixelIs (image, 20, 400, juce::Colours::red));
    EXPECT_TRUE (guitest::pixelIs (image, 60, 400, juce::Colours::red));
}

TEST_F (MeterFixture, PollsItsSourceInOrderForItsOwnIndex)
{
    guitest::render (meter);
    EXPECT_EQ (source.calls, juce::StringArray ({ "level 1 0", "level 1 1", "clip 1 0", "clip 1 1" }));
}

TEST_F (MeterFixture, WhileDisabledKeepsItsLastValuesAtLowAlpha)
{
    source.levels = { 0.5f, 0.9f };
    source.clipped = { true, false };
    guitest::render (meter);

    juce::Component panel;
    panel.addAndMakeVisible (meter);
    panel.setEnabled (false);
    const auto before = guitest::render (meter);

    source.levels = { 0.1f, 0.2f };
    source.clipped = { false, true };
    source.calls.clear();
    const auto after = guitest::render (meter);

    EXPECT_TRUE (source.calls.isEmpty());
    for (int y = 0; y < 800; y += 5)
        for (int x = 0; x < 80; x += 3)
            ASSERT_EQ (before.getPixelAt (x, y), after.getPixelAt (x, y)) << x << ", " << y;

    // The bar is drawn at alpha 0x4C, so the background shows through it under the glow, which
    // keeps the bar colour's own alpha.
    EXPECT_GT (after.getPixelAt (20, 600).getBlue(), 30);
    EXPECT_LT (after.getPixelAt (20, 600).getRed(), 230);
    EXPECT_TRUE (guitest::pixelIs (after, 20, 10, juce::Colours::yellow));
    panel.removeChildComponent (&meter);
}

TEST_F (MeterFixture, NeverPaintedWhileEnabledShowsEmptyBarsAndUnlitCells)
{
    source.levels = { 1.0f, 1.0f };
    source.clipped = { true, true };
    meter.setEnabled (false);
    const auto image = guitest::render (meter);
    EXPECT_TRUE (guitest::pixelIs (image, 20, 400, juce::Colours::blue));
    EXPECT_TRUE (guitest::pixelIs (image, 20, 10, juce::Colours::blue));
    EXPECT_TRUE (source.calls.isEmpty());
}

TEST_F (MeterFixture, ZeroHeightDrawsNothing)
{
    source.levels = { 1.0f, 1.0f };
    source.clipped = { true, true };
    meter.setBounds (0, 0, 80, 0);
    juce::Image image (juce::Image::ARGB, 80, 20, true);
    {
        juce::Graphics g (image);
        meter.paint (g);
    }
    EXPECT_TRUE (guitest::isBlank (image));
}

TEST_F (MeterFixture, NarrowMeterCentresOversizedCellsOnEachHalf)
{
    meter.setBounds (0, 0, 20, 800);
    source.levels = { 1.0f, 1.0f };
    const auto image = guitest::render (meter);
    // The halves are 10 wide, the columns 20: their frames overlap at the middle, the bars are
    // centred on x 5 and 15, each 10 wide.
    EXPECT_TRUE (guitest::pixelIs (image, 1, 400, juce::Colours::red));
    EXPECT_TRUE (guitest::pixelIs (image, 18, 400, juce::Colours::red));
}

TEST_F (MeterFixture, TransparentFrameLeavesNoFrame)
{
    meter.setColour (meterIds::frame, juce::Colours::transparentBlack);
    const auto image = guitest::render (meter);
    EXPECT_EQ (image.getPixelAt (14, 300).getAlpha(), 0);
    EXPECT_TRUE (guitest::pixelIs (image, 16, 300, juce::Colours::blue));
}

TEST_F (MeterFixture, RepaintsEveryThirtyThreeMilliseconds)
{
    EXPECT_TRUE (meter.isTimerRunning());
    EXPECT_EQ (meter.getTimerInterval(), 33);
}

TEST (QuendrilPeakMeter, BareMeterLooksUpEveryColourWithoutAssertion)
{
    FakeSource source;
    quendril::QuendrilLookAndFeel lnf;
    quendril::QuendrilPeakMeter meter (&source, 0);
    meter.setLookAndFeel (&lnf);
    meter.setBounds (0, 0, 30, 200);
    source.levels = { 0.5f, 0.5f };
    source.clipped = { true, true };
    guitest::render (meter);
    meter.setLookAndFeel (nullptr);
}

namespace
{
/** The meter as the in/out panel shows it (50 x 607, no frame), inside a window scaled by
    `scale`, with every repaint it asks for recorded. */
struct RepaintingMeter
{
    explicit RepaintingMeter (float scale) : scale (scale)
    {
        window.setTransform (juce::AffineTransform::scale (scale));
        window.setBounds (0, 0, 50, 607);
        window.addAndMakeVisible (meter);
        meter.setLookAndFeel (&lnf);
        meter.setColour (meterIds::background, juce::Colour (0xFF1C1D20));
        meter.setColour (meterIds::frame, juce::Colours::transparentWhite);
        meter.setColour (meterIds::clip, juce::Colour (0xFFA71B1B));
        meter.setColour (meterIds::bars, juce::Colour (0xFFF9ED80));
        meter.setBounds (0, 0, 50, 607);
    }
    ~RepaintingMeter() { meter.setLookAndFeel (nullptr); }

    /** One tick at the given levels and clip flags; returns what the meter showed before it. */
    juce::Image tick (std::array<float, 2> levels, std::array<bool, 2> clipped = { false, false })
    {
        const auto before = recorder.show (scale);
        source.levels = levels;
        source.clipped = clipped;
        recorder.areas.clear();
        meter.timerCallback();
        return before;
    }

    const float scale;
    quendril::QuendrilLookAndFeel lnf;
    FakeSource source;
    juce::Component window;
    quendril::QuendrilPeakMeter meter { &source, 0 };
    guitest::RepaintRecorder& recorder = guitest::RepaintRecorder::installOn (meter);
};
} // namespace

// Both extreme scales of the editor and the one between; the glow's reach grows as the scale
// shrinks. Each row moves the bars from one pair of levels to another.
TEST (QuendrilPeakMeterRepaint, RepaintsOnlyWhereTheBarsMovedAndShowsThemWhole)
{
    const struct
    {
        std::array<float, 2> from, to;
    } moves[] = {
        { { 0.5f, 0.5f }, { 0.52f, 0.5f } },  // a small rise of one bar
        { { 0.3f, 0.9f }, { 0.3f, 0.85f } },  // a small fall of the other
        { { 0.0f, 0.0f }, { 1.25f, 0.0f } },  // from nothing to above the column
        { { 0.7f, 0.2f }, { 0.1f, 0.6f } },   // both at once
    };
    const auto innerHeight = 607.0f - 1.5f * 0.025f * 607.0f;

    for (const auto scale : { 0.5f, 1.0f, 1.5f })
        for (const auto& move : moves)
        {
            SCOPED_TRACE (juce::String (scale) + ": " + juce::String (move.from[0]) + ", " + juce::String (move.from[1])
                          + " to " + juce::String (move.to[0]) + ", " + juce::String (move.to[1]));
            RepaintingMeter fixture (scale);
            fixture.tick (move.from);
            const auto before = fixture.tick (move.to);

            const auto shown = fixture.recorder.showOver (before, scale);
            const auto expected = fixture.recorder.show (scale);
            EXPECT_TRUE (slider_test::sameInRegion (shown, expected, expected.getBounds(), 3));

            // No more than the bars' travel and the glow around it.
            const auto travel = std::max (std::abs (move.to[0] - move.from[0]), std::abs (move.to[1] - move.from[1]));
            EXPECT_LE ((float) fixture.recorder.unionOfAreas().getHeight(), travel * innerHeight + 60.0f);
        }
}

TEST (QuendrilPeakMeterRepaint, StandingLevelsAndDisabledMetersAskForNoRepaint)
{
    RepaintingMeter fixture (1.0f);
    fixture.tick ({ 0.4f, 0.6f }, { true, false });
    for (int i = 0; i < 3; ++i)
    {
        fixture.tick ({ 0.4f, 0.6f }, { true, false });
        EXPECT_TRUE (fixture.recorder.areas.empty());
    }

    fixture.meter.setEnabled (false);
    EXPECT_FALSE (fixture.recorder.areas.empty()) << "the bars' alpha changes";
    fixture.source.calls.clear();
    fixture.tick ({ 0.9f, 0.1f }, { false, true });
    EXPECT_TRUE (fixture.recorder.areas.empty());
    EXPECT_TRUE (fixture.source.calls.isEmpty());
}

TEST (QuendrilPeakMeterRepaint, AClipChangeRepaintsOnlyThatCell)
{
    RepaintingMeter fixture (1.0f);
    fixture.tick ({ 0.4f, 0.6f });
    const auto before = fixture.tick ({ 0.4f, 0.6f }, { false, true });

    ASSERT_FALSE (fixture.recorder.areas.empty());
    const auto cell = 0.025f * 607.0f;
    EXPECT_LE ((float) fixture.recorder.unionOfAreas().getBottom(), cell + 2.0f);
    EXPECT_GE (fixture.recorder.unionOfAreas().getX(), 25) << "the right channel's cell only";
    EXPECT_TRUE (slider_test::sameInRegion (fixture.recorder.showOver (before, 1.0f), fixture.recorder.show (1.0f),
                               { 0, 0, 50, 607 }, 3));
}
