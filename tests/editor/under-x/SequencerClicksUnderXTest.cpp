// The sequencer panel in a real window, clicked with the real pointer: JUCE hands the releases of
// a step's controls to its column, so a click with shift held copies the control's value to every
// step, and a plain click changes its own step only.
#include "editor/QuendrilSequencerSecComponent.h"
#include "engine/PluginProcessor.h"
#include "toolkit/QuendrilLookAndFeel.h"
#include "tests/support/XTestSupport.h"

namespace
{
class SequencerUnderX : public xtest::UnderXTest
{
protected:
    void SetUp() override
    {
        UnderXTest::SetUp();
        if (HasFatalFailure())
            return;
        for (int step = 0; step < 16; ++step)
        {
            registry.setValue (id (step, StepParamSet::Power), 1.0f);
            registry.setValue (id (step, StepParamSet::Volume), 3.0f);
            registry.setValue (id (step, StepParamSet::Filter), 3.0f);
        }
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
        panel = std::make_unique<QuendrilSequencerSecComponent> (processor);
        x.movePointerTo ({ 1800, 1000 });
        window = std::make_unique<xtest::DesktopWindow> (x, *panel, juce::Rectangle<int> (100, 100, 1110, 140));
        ASSERT_TRUE (window->isShowing());
    }

    void TearDown() override
    {
        window.reset();
        panel.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    juce::String id (int step, StepParamSet::Parameter p) { return processor.getStepParameterSet (step)[p].id; }

    std::vector<float> values (StepParamSet::Parameter p)
    {
        std::vector<float> all;
        for (int step = 0; step < 16; ++step)
            all.push_back (registry.getValue (id (step, p)));
        return all;
    }

    /** A click at a point of a column, in the column's coordinates, with or without shift. */
    void clickColumn (int step, juce::Point<int> inColumn, bool shift)
    {
        x.movePointerTo (juce::Point<int> (100 + 70 + 65 * step, 100 + 40) + inColumn);
        xtest::waitUntil ([] { return false; }, 60); // let the move arrive before the press
        if (shift)
            x.setKeyHeld ("Shift_L", true);
        x.click();
        if (shift)
            x.setKeyHeld ("Shift_L", false);
    }

    quendril::QuendrilLookAndFeel lnf;
    QuendrilAudioProcessor processor;
    quendril::ParameterManager& registry = processor.getParameterManager();
    std::unique_ptr<QuendrilSequencerSecComponent> panel;
    std::unique_ptr<xtest::DesktopWindow> window;
};
} // namespace

TEST_F (SequencerUnderX, AShiftClickCopiesAndAPlainClickChangesOneStep)
{
    // A plain click on step 4's cut-off selector: step 4 alone moves back one choice.
    clickColumn (4, { 32, 82 }, false);
    auto expected = std::vector<float> (16, 3.0f);
    expected[4] = 2.0f;
    EXPECT_TRUE (xtest::waitUntil ([&] { return values (StepParamSet::Filter) == expected; }));

    // Shift on step 2's volume selector: it moves to "Hi-Mid" and every step follows.
    clickColumn (2, { 32, 50 }, true);
    EXPECT_TRUE (xtest::waitUntil ([&] { return values (StepParamSet::Volume) == std::vector<float> (16, 2.0f); }));

    // Shift on step 6's toggle: it switches off, and so does every step.
    clickColumn (6, { 32, 16 }, true);
    EXPECT_TRUE (xtest::waitUntil ([&] { return values (StepParamSet::Power) == std::vector<float> (16, 0.0f); }));

    // Shift on a column's empty corner, beside its toggle: nothing.
    clickColumn (9, { 4, 10 }, true);
    xtest::waitUntil ([] { return false; }, 200);
    EXPECT_EQ (values (StepParamSet::Power), std::vector<float> (16, 0.0f));
    EXPECT_EQ (values (StepParamSet::Volume), std::vector<float> (16, 2.0f));
    EXPECT_EQ (values (StepParamSet::Filter), expected);
}
