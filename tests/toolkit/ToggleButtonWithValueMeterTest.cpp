// The step switch whose ring shows a fill and a number of segments from two more parameters.
#include "toolkit/ColourIds.h"
#include "toolkit/ToggleButtonWithValueMeter.h"
#include "tests/toolkit/ControlTestSupport.h"

#include <cmath>

using namespace control_test;

namespace
{
const auto track = juce::Colours::white.withAlpha ((juce::uint8) 0x40);
// A segment at alpha 0xB2 over the track.
const auto lit = juce::Colours::white.withAlpha ((juce::uint8) 0xC5);
/** The knob cap's shadow darkens the ring's inner part a little. */
constexpr int tolerance = 20;

class ValueMeterToggle : public ControlTest
{
protected:
    ValueMeterToggle() { panel.addAndMakeVisible (meter); meter.setBounds (0, 0, 110, 110); }
    ~ValueMeterToggle() override { panel.removeChildComponent (&meter); }

    /** The ring's colour at an angle, clockwise from twelve o'clock, near its outer edge. */
    juce::Colour ringAt (double degrees)
    {
        const auto image = guitest::render (meter);
        const auto angle = juce::degreesToRadians (degrees);
        constexpr double radius = 49.0; // the 7 px ring runs from 43.5 to 50.5 around (55, 55)
        return image.getPixelAt ((int) std::floor (55.0 + radius * std::sin (angle)),
                                 (int) std::floor (55.0 - radius * std::cos (angle)));
    }

    quendril::ToggleButtonWithValueMeter meter { registry, "trim", "trim_mult", "switch" };
};
} // namespace

TEST_F (ValueMeterToggle, EachSegmentIsFilledClockwiseFromItsStart)
{
    const struct
    {
        float trim, multiplier;
        double degrees;
        bool lit;
    } cases[] = {
        // Fill 0.5 in four segments: the first half of each quarter.
        { 50, 3, 22.5, true }, { 50, 3, 67.5, false }, { 50, 3, 112.5, true }, { 50, 3, 202.5, true }, { 50, 3, 337.5, false },
        // Two segments a quarter full: 180 to 225 degrees is the second one's share.
        { 25, 1, 200, true }, { 25, 1, 250, false }, { 25, 1, 30, true },
        { 0, 3, 22.5, false }, { 0, 0, 180, false },
        // Full: the whole ring whatever the count.
        { 100, 0, 300, true }, { 100, 2, 119, true }, { 100, 3, 359, true },
    };

    for (const auto& c : cases)
    {
        registry.setValue ("trim", c.trim);
        registry.setValue ("trim_mult", c.multiplier);
        const auto shown = ringAt (c.degrees);
        EXPECT_TRUE (guitest::near (shown, c.lit ? lit : track, tolerance))
            << c.trim << " % in " << c.multiplier + 1 << " at " << c.degrees << ": #" << shown.toDisplayString (true);
    }
}

TEST_F (ValueMeterToggle, ChangesFromAnotherThreadShowAfterALoopTurn)
{
    registry.setValue ("trim", 0.0f);
    ASSERT_TRUE (guitest::near (ringAt (22.5), track, tolerance));

    other.run ([this] {
        registry.setValue ("trim", 100.0f);
        registry.setValue ("trim_mult", 0.0f);
    });
    EXPECT_TRUE (guitest::near (ringAt (22.5), track, tolerance)) << "nothing is touched on the changing thread";
    EXPECT_TRUE (runLoopUntil ([this] { return guitest::near (ringAt (22.5), lit, tolerance); }));

    // The bound switch follows its own parameter through its attachment.
    other.run ([this] { registry.setValue ("switch", 1.0f); });
    EXPECT_TRUE (runLoopUntil ([this] { return meter.getToggleState(); }));
    click (meter);
    EXPECT_FALSE (meter.getToggleState());
    EXPECT_EQ (registry.getValue ("switch"), 0.0f);
}

TEST_F (ValueMeterToggle, AnUndeclaredMeterParameterBuildsNothingAndLeavesNothingRegistered)
{
    EXPECT_THROW (quendril::ToggleButtonWithValueMeter (registry, "trim", "undeclared", {}), std::out_of_range);
    EXPECT_THROW (quendril::ToggleButtonWithValueMeter (registry, "undeclared", "trim_mult", {}), std::out_of_range);
    // A listener left behind would be called here, on a destroyed object.
    registry.setValue ("trim", 10.0f);
    registry.setValue ("trim_mult", 1.0f);

    // Unbound switch: its own state.
    quendril::ToggleButtonWithValueMeter unbound (registry, "trim", "trim_mult", {});
    panel.addAndMakeVisible (unbound);
    unbound.setBounds (0, 0, 41, 41);
    click (unbound);
    EXPECT_TRUE (unbound.getToggleState());
    panel.removeChildComponent (&unbound);
}
