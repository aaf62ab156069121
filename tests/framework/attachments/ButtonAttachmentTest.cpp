/*
 * Checks that a ButtonAttachment keeps a toggle button and a registry parameter in step both ways.
 * Construction shows the value without writing it, a parameter flip runs the button's own handlers
 * without echoing back to the host, and a click writes the parameter inside one begin/set/end
 * gesture. The fixture counts the button's clicks and state changes, and the host record holds one
 * letter per event.
 */
#include "framework/attachments/ButtonAttachment.h"
#include "tests/framework/attachments/AttachmentTestSupport.h"

using namespace attachment_test;

namespace
{
class ButtonAttachmentTest : public AttachmentTest
{
protected:
    ButtonAttachmentTest()
    {
        button.onClick = [this] { ++clicks; };
        button.onStateChange = [this] { ++stateChanges; };
    }

    juce::ToggleButton button;
    int clicks = 0;
    int stateChanges = 0;
};
} // namespace

// Values at or below 0.5 show off and anything above shows on, so 0.5 and 0.51 sit on either side
// of the cut. Each case sets the value first and then builds a fresh button and attachment, so an
// empty record shows that construction alone wrote nothing.
TEST_F (ButtonAttachmentTest, OnlyValuesAboveOneHalfShowOn)
{
    const struct
    {
        float value;
        bool on;
    } cases[] = { { 0.0f, false }, { 0.5f, false }, { 0.51f, true }, { 1.0f, true } };

    for (const auto& c : cases)
    {
        registry.setValue ("amount", c.value);
        record.clear();
        juce::ToggleButton b;
        quendril::ButtonAttachment attachment (registry, "amount", b);

        EXPECT_EQ (b.getToggleState(), c.on) << c.value;
        EXPECT_EQ (record.events(), "") << c.value;
    }
}

TEST_F (ButtonAttachmentTest, AFlipFromTheParameterRunsTheButtonsHandlersWithoutEcho)
{
    quendril::ButtonAttachment attachment (registry, "power", button);
    ASSERT_TRUE (button.getToggleState());
    // Zeroed after construction so only the flip below is counted.
    clicks = stateChanges = 0;
    record.clear();

    registry.setValue ("power", 0.0f);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (clicks, 1);
    EXPECT_GE (stateChanges, 1);

    // The same value set again still reaches the host as an S, but the button does not flip.
    registry.setValue ("power", 0.0f);
    EXPECT_EQ (clicks, 1) << "no flip, no click";
    EXPECT_EQ (record.events(), "SS") << "only the two changes themselves";
}

TEST_F (ButtonAttachmentTest, AClickSetsTheParameterInOneGesture)
{
    quendril::ButtonAttachment attachment (registry, "power", button);
    record.clear();

    button.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (registry.getValue ("power"), 0.0f);
    button.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (registry.getValue ("power"), 1.0f);
    EXPECT_EQ (record.events(), "BSEBSE");
}

namespace
{
/** A button that will not latch on: its click handler sets the parameter back to off while the
    attachment is still pushing the "on" in. */
class NonLatchingButton : public juce::ToggleButton
{
public:
    explicit NonLatchingButton (quendril::ParameterManager& m) : manager (m) {}

    using juce::ToggleButton::clicked;

    // Runs while the attachment is still setting the button on, so the parameter change below is
    // nested inside that push.
    void clicked() override
    {
        if (getToggleState())
            manager.setValue ("power", 0.0f);
    }

    quendril::ParameterManager& manager;
};
} // namespace

TEST_F (ButtonAttachmentTest, APushedStateNeverEchoesBackEvenWhenThePushStartsAnother)
{
    registry.setValue ("power", 0.0f);
    NonLatchingButton refusing (registry);
    quendril::ButtonAttachment attachment (registry, "power", refusing);
    record.clear();

    // One S for this change and one for the button's refusal, with no gesture, since neither came
    // from a user click.
    registry.setValue ("power", 1.0f);

    EXPECT_EQ (record.events(), "SS") << "the change and the button's refusal, no gesture";
    EXPECT_EQ (registry.getValue ("power"), 0.0f);
    EXPECT_FALSE (refusing.getToggleState());
}
