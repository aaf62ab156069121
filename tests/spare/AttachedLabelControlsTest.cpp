// The value-text emitter, the labels that show its broadcasts and the horizontal slider that
// feeds them from a parameter.
#include "spare/HorizontalSlider.h"
#include "spare/SliderAttachedLabel.h"
#include "toolkit/ColourIds.h"
#include "tests/toolkit/ControlTestSupport.h"

#include <limits>
#include <stdexcept>
#include <vector>

namespace
{
using quendril::ControlAttachedLabelEmitter;
using quendril::HorizontalSlider;
using quendril::SliderAttachedLabel;

/** Records every text broadcast to it. */
struct RecordingLabel : ControlAttachedLabelEmitter::Listener
{
    // Subscribes in the constructor and unsubscribes in the destructor. The emitter passed in must
    // outlive the recorder.
    explicit RecordingLabel (ControlAttachedLabelEmitter& e) : emitter (e) { emitter.addListener (this); }
    ~RecordingLabel() override { emitter.removeListener (this); }
    // Appends each broadcast in order, repeats included, so a test can compare the whole sequence.
    void attachedTextChanged (const juce::String& text) override { received.add (text); }

    ControlAttachedLabelEmitter& emitter;
    juce::StringArray received;
};

//==============================================================================
enum class EmitterState { Idle, Showing, Holding };
// Tick stands for one timer period elapsing. The test calls timerCallback directly instead of
// waiting on the message loop.
enum class EmitterEvent { Activate, Deactivate, SetText, Tick };

// One row of the table: the state set up first, the event applied, the state expected after it,
// and the exact texts that the event alone must broadcast.
struct EmitterTransition
{
    const char* name;
    EmitterState from;
    EmitterEvent event;
    EmitterState to;
    juce::StringArray broadcast;
};

// Showing takes precedence over a running timer. Holding means the emitter is not showing but its
// timer is pending, and Idle means neither is true.
EmitterState stateOf (const ControlAttachedLabelEmitter& e)
{
    if (e.isShowingValue())
        return EmitterState::Showing;
    return e.isTimerRunning() ? EmitterState::Holding : EmitterState::Idle;
}

class EmitterTransitions : public ::testing::TestWithParam<EmitterTransition> {};

TEST_P (EmitterTransitions, BroadcastAndNextState)
{
    const auto& row = GetParam();
    // A one-minute hold keeps the real timer from firing during the test, so only the Tick event
    // ends a hold.
    ControlAttachedLabelEmitter emitter (60000.0f, "Default");
    RecordingLabel label (emitter);

    emitter.setText ("A");
    if (row.from != EmitterState::Idle)
        emitter.activate();
    // Holding is reached by showing and then leaving, that is, activate followed by deactivate.
    if (row.from == EmitterState::Holding)
        emitter.deactivate();
    ASSERT_EQ (stateOf (emitter), row.from);
    // Clears what the setup broadcast, so the expectation covers only the event under test.
    label.received.clear();

    switch (row.event)
    {
        case EmitterEvent::Activate:   emitter.activate(); break;
        case EmitterEvent::Deactivate: emitter.deactivate(); break;
        case EmitterEvent::SetText:    emitter.setText ("B"); break;
        case EmitterEvent::Tick:       emitter.timerCallback(); break;
    }

    EXPECT_EQ (stateOf (emitter), row.to);
    EXPECT_EQ (label.received, row.broadcast);
    // Only SetText may replace the stored text. Every other event must leave "A", whatever it
    // broadcast.
    EXPECT_EQ (emitter.getCurrentText(), row.event == EmitterEvent::SetText ? "B" : "A");
}

// The last argument names each generated test after its row, for example
// BroadcastAndNextState/HoldingTick.
INSTANTIATE_TEST_SUITE_P (
    AttachedLabelEmitter, EmitterTransitions,
    ::testing::Values (
        EmitterTransition { "IdleActivate", EmitterState::Idle, EmitterEvent::Activate, EmitterState::Showing, { "A" } },
        EmitterTransition { "IdleSetText", EmitterState::Idle, EmitterEvent::SetText, EmitterState::Idle, {} },
        EmitterTransition { "HoldingActivate", EmitterState::Holding, EmitterEvent::Activate, EmitterState::Showing, { "A" } },
        EmitterTransition { "HoldingSetText", EmitterState::Holding, EmitterEvent::SetText, EmitterState::Holding, {} },
        EmitterTransition { "HoldingTick", EmitterState::Holding, EmitterEvent::Tick, EmitterState::Idle, { "Default" } },
        EmitterTransition { "ShowingActivate", EmitterState::Showing, EmitterEvent::Activate, EmitterState::Showing, { "A" } },
        EmitterTransition { "ShowingSetText", EmitterState::Showing, EmitterEvent::SetText, EmitterState::Showing, { "B" } },
        EmitterTransition { "ShowingTick", EmitterState::Showing, EmitterEvent::Tick, EmitterState::Showing, {} },
        EmitterTransition { "ShowingDeactivate", EmitterState::Showing, EmitterEvent::Deactivate, EmitterState::Holding, {} }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (AttachedLabelEmitter, HoldTimeIsTruncatedToWholeMilliseconds)
{
    // 1500.9 ms becomes an interval of 1500, so the fraction is dropped rather than rounded up to
    // 1501.
    ControlAttachedLabelEmitter emitter (1500.9f, "Default");
    emitter.activate();
    EXPECT_EQ (emitter.getTimerInterval(), 1500);
}

TEST (AttachedLabelEmitter, RealTimerFallsBackOnceAndStops)
{
    ControlAttachedLabelEmitter emitter (20.0f, "Default");
    RecordingLabel label (emitter);
    emitter.setText ("A");
    emitter.activate();
    emitter.deactivate();

    // Waits at most 200 turns of 5 ms, about a second, for the real 20 ms timer to fire and stop
    // itself.
    for (int turn = 0; turn < 200 && emitter.isTimerRunning(); ++turn)
        guitest::runMessageLoop (5);

    EXPECT_FALSE (emitter.isTimerRunning());
    // The 60 ms wait covers three more 20 ms periods. The recorded sequence shows that "Default"
    // was broadcast only once.
    guitest::runMessageLoop (60); // further periods pass without a tick
    EXPECT_EQ (label.received, juce::StringArray ({ "A", "Default" }));
}

//==============================================================================
class AttachedLabelControls : public control_test::ControlTest
{
protected:
    AttachedLabelControls()
    {
        panel.addAndMakeVisible (slider);
        panel.addAndMakeVisible (label);
        slider.setBounds (0, 0, 200, 30);
        label.setBounds (0, 40, 200, 30);
    }

    // The mouse handlers are called directly with a built event, so hovering needs no real
    // pointer.
    void enter() { slider.mouseEnter (guitest::mouseEvent (slider, { 10.0f, 10.0f })); }
    void leave() { slider.mouseExit (guitest::mouseEvent (slider, { 10.0f, 10.0f })); }

    /** The text the registry makes for the trim parameter at this value. */
    juce::String trimText (float value) { return registry.params.at ("trim").stringFromValue (value, 100); }

    // The one-minute hold means only explicit timerCallback calls end showing. "Trim" is the text
    // the label falls back to afterwards.
    HorizontalSlider slider { registry, "trim", 60000.0f, "Trim" };
    SliderAttachedLabel label { slider, 12.0f };
};

TEST_F (AttachedLabelControls, LabelsFollowTheValueOnlyWhileHovered)
{
    // This holds only while the trim parameter's initial value is 50.
    EXPECT_EQ (slider.getCurrentText(), trimText (50.0f)) << "the first value text is taken when built";
    EXPECT_TRUE (label.getText().isEmpty());

    slider.setValue (20.0);
    EXPECT_EQ (slider.getCurrentText(), trimText (20.0f));
    EXPECT_TRUE (label.getText().isEmpty()) << "no label changes while the pointer is elsewhere";

    enter();
    EXPECT_EQ (label.getText(), trimText (20.0f));
    slider.setValue (30.0);
    EXPECT_EQ (label.getText(), trimText (30.0f));

    // Out and back in before a tick: the value stays, the default never shows.
    leave();
    enter();
    // The tick finds the pointer over the slider again, so the held value stays.
    slider.timerCallback();
    EXPECT_EQ (label.getText(), trimText (30.0f));

    leave();
    slider.timerCallback();
    // After leaving and one tick, the label returns to the default text and the timer no longer
    // runs.
    EXPECT_EQ (label.getText(), "Trim");
    EXPECT_FALSE (slider.isTimerRunning());
}

TEST_F (AttachedLabelControls, ChoiceValueIsDescribedByItsTruncatedIndex)
{
    HorizontalSlider level (registry, "level");
    // The attachment snaps a choice to whole steps; a free range lets a fraction through.
    level.setRange (0.0, 3.0, 0.0);
    // The test expects 2.7 to truncate to index 2 and show that choice's text, not to round to 3.
    level.setValue (2.7);
    EXPECT_EQ (level.getCurrentText(), "Hi-Mid");

    level.setValue (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (level.getCurrentText(), "Hi-Mid") << "a value that is no number keeps the last text";
}

TEST_F (AttachedLabelControls, DisabledSliderNeitherStartsNorEndsShowing)
{
    // Hovering over a disabled slider does not start showing.
    slider.setEnabled (false);
    enter();
    EXPECT_FALSE (slider.isShowingValue());
    EXPECT_TRUE (label.getText().isEmpty());

    // Disabled while hovered: the value keeps showing and following until enabled and left.
    slider.setEnabled (true);
    enter();
    // Disabling while showing freezes the end of the hover: the leave and tick below do not stop
    // the value from showing, yet it still follows setValue.
    slider.setEnabled (false);
    slider.setValue (70.0);
    leave();
    slider.timerCallback();
    EXPECT_TRUE (slider.isShowingValue());
    EXPECT_EQ (label.getText(), trimText (70.0f));

    // After enabling, a second leave and a tick are needed, because the first leave came while the
    // slider was disabled.
    slider.setEnabled (true);
    leave();
    slider.timerCallback();
    EXPECT_EQ (label.getText(), "Trim");
}

TEST_F (AttachedLabelControls, DisabledSliderPaintsAtHalfOpacity)
{
    slider.setEnabled (false);
    guitest::render (slider);
    // An alpha of 0.5 is stored as a byte, 127 or 128 out of 255, hence the tolerance.
    EXPECT_NEAR (slider.getAlpha(), 0.5f, 0.01f); // stored as one byte

    slider.setEnabled (true);
    guitest::render (slider);
    EXPECT_NEAR (slider.getAlpha(), 1.0f, 0.01f);
}

TEST_F (AttachedLabelControls, SliderWithoutParameterBroadcastsNoValue)
{
    // With an empty parameter id, activating broadcasts no value, so the current text stays empty.
    HorizontalSlider free (registry, {});
    free.setValue (5.0);
    free.activate();
    EXPECT_TRUE (free.getCurrentText().isEmpty());
}

TEST_F (AttachedLabelControls, UndeclaredIdentifierIsRefusedWhenBuilt)
{
    // The constructor itself throws, so no slider is ever built for an undeclared id.
    EXPECT_THROW (HorizontalSlider (registry, "no_such_parameter"), std::out_of_range);
}

TEST_F (AttachedLabelControls, LabelPaintsInItsOwnPaletteColourNeverTheParents)
{
    // Before any text arrives, the label paints no pixels.
    EXPECT_TRUE (guitest::isBlank (guitest::render (label))) << "no text received yet";

    // A parent's colour does not reach the label; the look-and-feel's white does.
    panel.setColour (quendril::ColourIds::AttachedLabel::text, juce::Colours::red);
    // The wide glyphs leave enough ink in the area to measure the text colour against the
    // transparent background.
    label.attachedTextChanged ("WWWW");
    const auto area = label.getLocalBounds();
    EXPECT_TRUE (guitest::near (control_test::inkIn (guitest::render (label), area, juce::Colours::transparentBlack),
                                juce::Colours::white, 24));

    // A colour set on the label itself does take effect.
    label.setColour (quendril::ColourIds::AttachedLabel::text, juce::Colours::blue);
    EXPECT_TRUE (guitest::near (control_test::inkIn (guitest::render (label), area, juce::Colours::transparentBlack),
                                juce::Colours::blue, 24));
}

TEST_F (AttachedLabelControls, DestroyedLabelNoLongerListens)
{
    {
        // The transient label subscribes to the slider's broadcasts, and its destruction must
        // unsubscribe it before the setValue below broadcasts again.
        SliderAttachedLabel transient (slider, 10.0f);
        enter();
        EXPECT_EQ (transient.getText(), trimText (50.0f));
    }
    slider.setValue (10.0); // broadcasts to the remaining label only
    EXPECT_EQ (label.getText(), trimText (10.0f));
}
} // namespace
