// The filter panel on the real processor: what it draws at its own size, the 12dB/24dB pairs
// against the slope parameters (clicks, host changes, what reaches the host), and the section's
// power switch.
#include "editor/PanelColours.h"
#include "editor/QuendrilFilterSecComponent.h"
#include "toolkit/QuendrilSectionLabel.h"
#include "tests/toolkit/ControlTestSupport.h"
#include "tests/toolkit/ParameterSliderTestSupport.h"

#include <atomic>
#include <thread>

namespace
{
const juce::String locutSlope = "filter_locut_slope", hicutSlope = "filter_hicut_slope", power = "filter_power";

// Where the design puts them in the 270 x 390 panel.
const juce::Rectangle<int> titleArea (93, 8, 84, 29);
const juce::Point<int> powerCentre (20, 20);
// The four knob rectangles, in the panel's own coordinates.
const juce::Rectangle<int> knobAreas[] = { { 30, 61, 75, 89 }, { 173, 61, 75, 89 }, { 30, 191, 75, 89 }, { 173, 191, 75, 89 } };

// A slope parameter together with the centres of its 12dB and 24dB toggles. A value of 1 shows the
// 24dB toggle lit and 0 shows the 12dB one.
struct SlopePair
{
    juce::String parameter;
    juce::Point<int> centre12, centre24;
};
const SlopePair loCutPair { locutSlope, { 45, 332 }, { 86, 332 } };
const SlopePair hiCutPair { hicutSlope, { 189, 332 }, { 230, 332 } };

/** What one parameter's listeners hear: S for a value, B and E for a gesture's begin and end. */
class ParameterRecord : private juce::AudioProcessorParameter::Listener
{
public:
    // The listener is added in the constructor and removed in the destructor, so a record only
    // hears what happens during its own lifetime.
    explicit ParameterRecord (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterRecord() override { parameter.removeListener (this); }

    std::string heard;

private:
    // Every value change appends S whatever the value is. A gesture appends B when it starts and E
    // when it ends, so a click that writes once inside one gesture reads "BSE".
    void parameterValueChanged (int, float) override { heard += 'S'; }
    void parameterGestureChanged (int, bool starting) override { heard += starting ? 'B' : 'E'; }

    juce::AudioProcessorParameter& parameter;
};

/** Lends the control tests' wait for a condition on the message loop. */
struct MessageLoop : control_test::ControlTest
{
    using ControlTest::runLoopUntil;
};

class FilterPanel : public slider_test::PluginRegistryTest
{
protected:
    // The look-and-feel is set on the holder, which the panel sits in.
    FilterPanel() { holder.setLookAndFeel (&lnf); }

    ~FilterPanel() override
    {
        // The panel is destroyed while the holder still carries the look-and-feel, and only then
        // is that cleared.
        panel.reset();
        holder.setLookAndFeel (nullptr);
    }

    /** Opens the panel on whatever the parameters hold now. */
    QuendrilFilterSecComponent& open()
    {
        // Each call builds a new panel from the current parameter values; assigning to the
        // unique_ptr destroys any earlier panel. The holder is sized 270 x 390 to match the
        // design.
        panel = std::make_unique<QuendrilFilterSecComponent> (processor);
        holder.addAndMakeVisible (*panel);
        holder.setSize (270, 390);
        panel->setBounds (holder.getLocalBounds());
        return *panel;
    }

    juce::Button& buttonAt (juce::Point<int> p)
    {
        // Hit-tests in the panel's coordinates. It throws instead of returning null, so a missing
        // button fails the test at once.
        auto* button = dynamic_cast<juce::Button*> (panel->getComponentAt (p));
        if (button == nullptr)
            throw std::logic_error ("no button at " + p.toString().toStdString());
        return *button;
    }

    bool shows24 (const SlopePair& pair)
    {
        // The two toggles of a pair must always disagree; the 24dB toggle's state is the answer.
        const auto is24 = buttonAt (pair.centre24).getToggleState();
        EXPECT_NE (is24, buttonAt (pair.centre12).getToggleState()) << "exactly one of the pair is on";
        return is24;
    }

    void setFromAnotherThread (const juce::String& id, float value)
    {
        // The write runs on the audio helper's thread, so the panel receives it off the message
        // thread, as it would a host change.
        audio.run ([&] { registry.setValue (id, value); });
    }

    quendril::QuendrilLookAndFeel lnf;
    juce::Component holder;
    std::unique_ptr<QuendrilFilterSecComponent> panel;
    registry_test::AudioThread audio;
};
} // namespace

TEST_F (FilterPanel, DrawsTheTitleAndEveryKnobAndTheLitSlopesInTheAccent)
{
    // The hicut slope is set to 1 and locut stays at 0, so the lit dots should be hicut's 24dB and
    // locut's 12dB.
    registry.setValue (hicutSlope, 1.0f);
    open();
    const auto image = guitest::render (holder);

    quendril::QuendrilSectionLabel title;
    title.setLookAndFeel (&lnf);
    title.setText ("Filter", juce::dontSendNotification);
    title.setJustificationType (juce::Justification::centred);
    title.setSize (titleArea.getWidth(), titleArea.getHeight());
    const auto expectedTitle = guitest::render (title);
    title.setLookAndFeel (nullptr);
    // The panel's title area is compared with a separately rendered section label of the same size
    // and text.
    EXPECT_TRUE (slider_test::sameInRegion (image.getClippedImage (titleArea), expectedTitle, expectedTitle.getBounds()));
    EXPECT_GT (slider_test::strongestAlphaOf (expectedTitle, expectedTitle.getBounds(), lnf.findColour (juce::Label::textColourId)), 0xC0)
        << "the title is drawn at all";

    // Every knob area must contain the filter accent at near-full alpha.
    for (const auto& area : knobAreas)
        EXPECT_GE (slider_test::strongestAlphaOf (image, area, PanelColours::filterAccent, 8), 0xF0) << area.toString();

    // The dot of the toggle that is on lights in the accent; the other stays dark.
    EXPECT_TRUE (guitest::pixelIs (image, loCutPair.centre12.x, loCutPair.centre12.y, PanelColours::filterAccent, 12));
    // Lit dots must match the accent within 12, and unlit ones must differ by more than 40.
    EXPECT_FALSE (guitest::pixelIs (image, loCutPair.centre24.x, loCutPair.centre24.y, PanelColours::filterAccent, 40));
    EXPECT_TRUE (guitest::pixelIs (image, hiCutPair.centre24.x, hiCutPair.centre24.y, PanelColours::filterAccent, 12));
    EXPECT_FALSE (guitest::pixelIs (image, hiCutPair.centre12.x, hiCutPair.centre12.y, PanelColours::filterAccent, 40));
}

TEST_F (FilterPanel, EachPairShowsItsSlopeFromTheStart)
{
    const struct
    {
        float locut, hicut;
    } cases[] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 1.0f } };

    for (const auto& c : cases)
    {
        registry.setValue (locutSlope, c.locut);
        registry.setValue (hicutSlope, c.hicut);
        // The records are made after the values are set and before open, so they catch only what
        // opening the panel writes.
        ParameterRecord locutHeard (*registry.getParam (locutSlope)), hicutHeard (*registry.getParam (hicutSlope));
        open();
        EXPECT_EQ (shows24 (loCutPair), c.locut == 1.0f) << c.locut << " " << c.hicut;
        EXPECT_EQ (shows24 (hiCutPair), c.hicut == 1.0f) << c.locut << " " << c.hicut;
        EXPECT_EQ (locutHeard.heard + hicutHeard.heard, "") << "opening writes nothing";
        panel.reset();
    }
}

TEST_F (FilterPanel, AClickOnTheOtherSlopeWritesItOnceInOneGestureAndOnTheLitOneNothing)
{
    for (const auto* pair : { &loCutPair, &hiCutPair })
    {
        // The other pair is recorded too, so a click on one pair is shown to leave the other
        // parameter untouched.
        const auto& other = pair == &loCutPair ? hiCutPair : loCutPair;
        open();
        ParameterRecord heard (*registry.getParam (pair->parameter)), otherHeard (*registry.getParam (other.parameter));

        // First the 24dB toggle is clicked, then the 12dB one. Each first click must write exactly
        // once in one gesture, and a repeat click on the toggle that is already lit must write
        // nothing.
        for (const auto to24 : { true, false })
        {
            heard.heard.clear();
            auto& toggle = buttonAt (to24 ? pair->centre24 : pair->centre12);
            control_test::click (toggle);
            EXPECT_EQ (heard.heard, "BSE") << pair->parameter << " " << to24;
            EXPECT_EQ (registry.getValue (pair->parameter), to24 ? 1.0f : 0.0f);
            EXPECT_EQ (shows24 (*pair), to24);

            heard.heard.clear();
            control_test::click (toggle);
            EXPECT_EQ (heard.heard, "") << "already on: " << to24;
            EXPECT_EQ (shows24 (*pair), to24);
        }

        EXPECT_EQ (otherHeard.heard, "") << "the other filter's slope is untouched";
        panel.reset();
    }
}

TEST_F (FilterPanel, AHostChangeOfASlopeMovesItsPairAndWritesNothingBack)
{
    open();
    for (const auto* pair : { &loCutPair, &hiCutPair })
        for (const auto value : { 1.0f, 0.0f })
        {
            ParameterRecord heard (*registry.getParam (pair->parameter));
            setFromAnotherThread (pair->parameter, value);
            // The test waits until the pair follows the change. The extra 40 ms of message loop
            // gives any late write-back time to appear, and the record must then hold only the
            // host's own S.
            EXPECT_TRUE (MessageLoop::runLoopUntil ([&] { return shows24 (*pair) == (value == 1.0f); }))
                << pair->parameter << " " << value;
            guitest::runMessageLoop (40);
            EXPECT_EQ (heard.heard, "S") << "only the host's own change";
            EXPECT_EQ (registry.getValue (pair->parameter), value);
        }

    // On the message thread the pair follows at once.
    registry.setValue (locutSlope, 1.0f);
    EXPECT_TRUE (shows24 (loCutPair));
}

TEST_F (FilterPanel, PowerOffDisablesEveryOtherChildAndPowerOnEnablesThemAgain)
{
    // Checks every child except the power switch and returns how many there are; the switch itself
    // must stay enabled in either state.
    const auto everyOtherChildIs = [this] (bool enabled) {
        auto& powerSwitch = buttonAt (powerCentre);
        int others = 0;
        for (auto* child : panel->getChildren())
            if (child != &powerSwitch)
            {
                ++others;
                EXPECT_EQ (child->isEnabled(), enabled) << child->getBounds().toString();
            }
        EXPECT_TRUE (powerSwitch.isEnabled());
        return others;
    };

    registry.setValue (power, 0.0f);
    open();
    EXPECT_FALSE (buttonAt (powerCentre).getToggleState());
    EXPECT_EQ (everyOtherChildIs (false), 17) << "the title, six labels, four knobs, four slope toggles and the two bound ones";
    // With power off, the accent in each knob area must stay below 0xB0 alpha, showing that the
    // knob is drawn disabled.
    for (const auto& area : knobAreas)
        EXPECT_LT (slider_test::strongestAlphaOf (guitest::render (holder), area, PanelColours::filterAccent, 8), 0xB0)
            << "drawn disabled: " << area.toString();

    setFromAnotherThread (power, 1.0f);
    // The test waits until the first knob is enabled after power is turned on from another thread.
    EXPECT_TRUE (MessageLoop::runLoopUntil ([this] { return panel->getComponentAt (knobAreas[0].getCentre())->isEnabled(); }));
    everyOtherChildIs (true);

    control_test::click (buttonAt (powerCentre));
    EXPECT_EQ (registry.getValue (power), 0.0f);
    everyOtherChildIs (false);

    // Disabled, the pair still follows its parameter.
    registry.setValue (hicutSlope, 1.0f);
    EXPECT_TRUE (shows24 (hiCutPair));
}

// One thread flips five filter parameters between normalized 0 and 1 every 300 microseconds, while
// this thread builds, paints and destroys the panel twenty times. Passing means none of it crashed
// or hung.
TEST_F (FilterPanel, SurvivesBeingBuiltPaintedAndDestroyedWhileAnotherThreadMovesItsParameters)
{
    std::atomic<bool> stop { false };
    std::thread mover ([&] {
        for (int turn = 0; ! stop; ++turn)
        {
            for (const auto* id : { "filter_power", "filter_locut_slope", "filter_hicut_slope", "filter_locut_freq", "filter_hicut_res" })
                registry.setNormValue (id, (float) (turn % 2));
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    for (int round = 0; round < 20; ++round)
    {
        open();
        guitest::render (holder);
        guitest::runMessageLoop (10);
        panel.reset();
    }
    // The stop flag is atomic, so the mover sees it, and the join keeps the thread from outliving
    // the registry it writes to.
    stop = true;
    mover.join();
}
