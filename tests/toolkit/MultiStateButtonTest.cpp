// Three radio buttons over one choice parameter, with a caption above each.
#include "toolkit/MultiStateButton.h"
#include "tests/toolkit/ControlTestSupport.h"

#include <mutex>

using namespace control_test;

namespace
{
/** Every value the registry reports for one parameter, on any thread. */
class ValueRecord : public quendril::ParameterManager::Listener
{
public:
    // The registry may call this off the message thread, so the mutex guards the vector against
    // take() on the test thread.
    void parameterChanged (const juce::String&, float value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        values.push_back (value);
    }

    std::vector<float> take()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Hands over everything recorded so far and leaves the record empty, so each check sees
        // only the values since the last take.
        return std::exchange (values, {});
    }

private:
    std::mutex mutex;
    std::vector<float> values;
};

class MultiState : public ControlTest
{
protected:
    // Sorts the children into buttons and labels in child order; the tests treat that order as the
    // state index.
    explicit MultiState (const juce::String& id = "type") : states (registry, id)
    {
        panel.addAndMakeVisible (states);
        // The layout test's expected bounds are measured within this 90 x 41 box.
        states.setBounds (0, 0, 90, 41);
        for (auto* child : states.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child))
                buttons.push_back (button);
            else if (auto* label = dynamic_cast<juce::Label*> (child))
                labels.push_back (label);
        }
    }

    ~MultiState() override { panel.removeChildComponent (&states); }

    /** The lit buttons' indices, as one digit each. */
    std::string lit() const
    {
        std::string shown;
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->getToggleState())
                shown += (char) ('0' + i);
        return shown;
    }

    quendril::MultiStateButton states;
    std::vector<juce::Button*> buttons;
    std::vector<juce::Label*> labels;
};

class HiddenMultiState : public MultiState
{
protected:
    // The same control over "mode", whose values the truncation test drives beyond the three
    // states.
    HiddenMultiState() : MultiState ("mode") {}
};
} // namespace

TEST_F (MultiState, LaysOutThreeCaptionsOverThreeOverlappingButtons)
{
    ASSERT_EQ (buttons.size(), 3u);
    ASSERT_EQ (labels.size(), 3u);
    // The buttons are 36 wide on a 30 pitch starting at -3. Neighbours overlap by 6 pixels (-3 +
    // 36 = 33 against 27), and the last reaches 93, 3 past the 90-wide control. The 30-wide
    // captions sit flush.
    const char* const buttonBounds[] = { "-3 17 36 27", "27 17 36 27", "57 17 36 27" };
    const char* const captionBounds[] = { "0 0 30 21", "30 0 30 21", "60 0 30 21" };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (buttons[i]->getBounds().toString(), buttonBounds[i]);
        EXPECT_EQ (labels[i]->getBounds().toString(), captionBounds[i]);
        EXPECT_EQ (buttons[i]->getRadioGroupId(), quendril::MultiStateButton::radioGroup);
    }
}

TEST_F (MultiState, CaptionsAreSetByIndexAndOtherIndicesIgnored)
{
    states.setStateLabel (0, "Deep");
    states.setStateLabel (2, "Crisp");
    // Indices -1 and 3 lie outside the three captions and must change nothing.
    states.setStateLabel (-1, "none");
    states.setStateLabel (3, "none");
    EXPECT_EQ (labels[0]->getText(), "Deep");
    EXPECT_EQ (labels[1]->getText(), "");
    EXPECT_EQ (labels[2]->getText(), "Crisp");
}

TEST_F (MultiState, LightsTheButtonOfTheValueAndAClickSetsIt)
{
    // The parameter is 1 before any click, so the middle button starts lit.
    EXPECT_EQ (lit(), "1") << "the value when built";

    ValueRecord record;
    registry.addParameterListener ("type", &record);

    // A different button: the radio group first reports the old one switched off, so the old
    // index is set once more before the new one.
    click (*buttons[2]);
    EXPECT_EQ (record.take(), (std::vector<float> { 1.0f, 2.0f }));
    EXPECT_EQ (registry.getValue ("type"), 2.0f);
    EXPECT_EQ (lit(), "2");

    click (*buttons[0]);
    EXPECT_EQ (registry.getValue ("type"), 0.0f);
    EXPECT_EQ (lit(), "0");

    // The lit button again: its index again, and it stays lit.
    click (*buttons[0]);
    EXPECT_EQ (lit(), "0");
    EXPECT_EQ (registry.getValue ("type"), 0.0f);

    // Set on the message thread, the button follows without a loop turn.
    registry.setValue ("type", 1.0f);
    EXPECT_EQ (lit(), "1") << "at once on the message thread";
    registry.removeParameterListener ("type", &record);
}

TEST_F (MultiState, AChangeFromAnotherThreadLightsItsButtonAfterALoopTurn)
{
    // other runs the change on another thread; the buttons must not be touched there.
    other.run ([this] { registry.setValue ("type", 2.0f); });
    EXPECT_EQ (lit(), "1") << "nothing is touched on the changing thread";
    // The lit button may change only once the message loop turns.
    EXPECT_TRUE (runLoopUntil ([this] { return lit() == "2"; })) << lit();

    // Several changes before the loop turns: the update reads the latest.
    other.run ([this] {
        registry.setValue ("type", 0.0f);
        registry.setValue ("type", 1.0f);
    });
    // Only the final value 1 is required; the intermediate 0 need never show.
    EXPECT_TRUE (runLoopUntil ([this] { return lit() == "1"; })) << lit();
}

TEST_F (HiddenMultiState, TruncatesTheValueAndLightsNoneOutsideTheStates)
{
    // Values are truncated toward zero: 1.9 lights 1, 2.99 lights 2 and -0.5 lights 0. Values of
    // 3.0, -1.0, NaN and 1e30 fall outside 0 to 2 and light none.
    const struct
    {
        float value;
        const char* lit;
    } cases[] = { { 1.9f, "1" }, { 0.0f, "0" }, { 2.99f, "2" }, { 3.0f, "" }, { -1.0f, "" }, { -0.5f, "0" },
                  { std::numeric_limits<float>::quiet_NaN(), "" }, { 1.0e30f, "" } };

    for (const auto& c : cases)
    {
        registry.setValue ("mode", c.value);
        EXPECT_EQ (lit(), c.lit) << c.value;
    }
}

TEST_F (ControlTest, MultiStateButtonOfAnUndeclaredParameterIsNotBuilt)
{
    // Building over an id the registry does not declare throws std::out_of_range instead of giving
    // a control.
    EXPECT_THROW (quendril::MultiStateButton (registry, "undeclared"), std::out_of_range);
}
