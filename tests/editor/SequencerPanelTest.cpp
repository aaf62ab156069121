// The sequencer panel with its sixteen step columns, on the real processor: layout and shading,
// the outline of the playing step after a poll, the shift-click copy and the state shown from
// construction.
#include "editor/QuendrilSequencerSecComponent.h"
#include "engine/PluginProcessor.h"
#include "toolkit/QuendrilLookAndFeel.h"
#include "tests/toolkit/ControlTestSupport.h"
#include "tests/toolkit/ParameterSliderTestSupport.h"
#include "tests/toolkit/RepaintRecorder.h"

#include <cmath>
#include <set>

namespace
{
// Colours probed in the renders: odd columns are shaded, even columns show the panel background,
// and the playing step's outline is green.
const juce::Colour panelBackground { 0xFF252627 };
const juce::Colour shadedColumn { 0xFF31333A };
const juce::Colour outlineGreen { 0xFF2CC959 };

// Looks up the registry id of one step's parameter through the processor's step set.
juce::String stepId (QuendrilAudioProcessor& processor, int step, StepParamSet::Parameter p)
{
    return processor.getStepParameterSet (step)[p].id;
}

class SequencerPanel : public ::testing::Test
{
protected:
    SequencerPanel() { juce::LookAndFeel::setDefaultLookAndFeel (&lnf); }
    ~SequencerPanel() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    std::unique_ptr<QuendrilSequencerSecComponent> makePanel()
    {
        auto panel = std::make_unique<QuendrilSequencerSecComponent> (processor);
        // 1110 by 140 is the size that every bound and pixel position below assumes.
        panel->setSize (1110, 140);
        return panel;
    }

    /** The engine's own store, as its gate does when the playing step changes. */
    void setPlayingStep (int step) { processor.getEffect().gate.currentStep.store (step, std::memory_order_relaxed); }

    /** Which columns show the outline's green at the middle of their top edge. */
    std::vector<int> outlinedColumns (QuendrilSequencerSecComponent& panel)
    {
        // Each call renders the panel afresh. Column i is probed at its horizontal centre, 70 +
        // 65i + 32, on the columns' top row at y 40, with a tolerance of 12.
        const auto image = guitest::render (panel);
        std::vector<int> outlined;
        for (int i = 0; i < 16; ++i)
            if (guitest::near (image.getPixelAt (70 + 65 * i + 32, 40), outlineGreen, 12))
                outlined.push_back (i);
        return outlined;
    }

    quendril::QuendrilLookAndFeel lnf;
    QuendrilAudioProcessor processor;
    quendril::ParameterManager& registry = processor.getParameterManager();
};
} // namespace

TEST_F (SequencerPanel, LaysOutTitleCaptionsAndSixteenShadedColumns)
{
    auto panel = makePanel();

    const struct
    {
        int child;
        juce::Rectangle<int> bounds;
    } fixed[] = { { 0, { 482, 4, 146, 29 } }, { 1, { 10, 48, 50, 15 } }, { 2, { 10, 82, 50, 15 } }, { 3, { 10, 114, 50, 15 } } };
    for (const auto& f : fixed)
        EXPECT_EQ (panel->getChildComponent (f.child)->getBounds(), f.bounds) << f.child;

    const juce::StringArray texts { "Sequencer", "Power", "Volume", "Filter" };
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ (dynamic_cast<juce::Label*> (panel->getChildComponent (i))->getText(), texts[i]);

    const auto image = guitest::render (*panel);
    for (int i = 0; i < 16; ++i)
    {
        auto& column = panel->getStep (i);
        // The columns tile from x 70 in steps of 65. Within each column the toggle is centred
        // above the two combos, which overlap by one pixel (34 + 33 = 67, past the filter combo's
        // top at 66).
        EXPECT_EQ (column.getBounds(), juce::Rectangle<int> (70 + 65 * i, 40, 65, 100)) << i;
        EXPECT_EQ (column.getPowerToggle().getBounds(), juce::Rectangle<int> (19, 3, 26, 26));
        EXPECT_EQ (column.getVolumeCombo().getBounds(), juce::Rectangle<int> (0, 34, 65, 33));
        EXPECT_EQ (column.getFilterCombo().getBounds(), juce::Rectangle<int> (0, 66, 65, 33));
        // Beside the toggle, where no control draws: the column's own shade.
        EXPECT_TRUE (guitest::pixelIs (image, 70 + 65 * i + 8, 55, i % 2 == 1 ? shadedColumn : panelBackground)) << i;
    }
    EXPECT_TRUE (guitest::pixelIs (image, 30, 20, panelBackground));
    // No step plays before any poll, so no column is outlined.
    EXPECT_TRUE (outlinedColumns (*panel).empty());
}

TEST_F (SequencerPanel, OutlinesThePlayingStepAfterAPoll)
{
    auto panel = makePanel();
    EXPECT_TRUE (outlinedColumns (*panel).empty()) << "nothing has played yet";

    setPlayingStep (3);
    // The store alone changes nothing; only timerCallback reads the step and moves the outline.
    EXPECT_TRUE (outlinedColumns (*panel).empty()) << "only the poll moves the outline";
    panel->timerCallback();
    EXPECT_EQ (outlinedColumns (*panel), std::vector<int> { 3 });

    setPlayingStep (15);
    panel->timerCallback();
    EXPECT_EQ (outlinedColumns (*panel), std::vector<int> { 15 });
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (panel->getStep (i).getIsCurrentStep(), i == 15);

    // A step of -1 means no step is playing, and it clears the outline.
    setPlayingStep (-1);
    panel->timerCallback();
    EXPECT_TRUE (outlinedColumns (*panel).empty());
}

TEST_F (SequencerPanel, TheOutlineFadesDownTheTopQuarterOfTheColumn)
{
    auto panel = makePanel();
    setPlayingStep (0);
    panel->timerCallback();
    const auto image = guitest::render (*panel);
    // The left side of column 0: opaque green at the top, faded half way at an eighth, gone from
    // a quarter of its height on.
    const auto side = [&image] (int y) { return image.getPixelAt (70, 40 + y); };
    // On column 0's left edge at x 70, the pixel 1 px down is near full green and the one at 12 px
    // is partly faded. By 30 px, past a quarter of the 100 px column, it is back to the
    // background.
    EXPECT_TRUE (guitest::near (side (1), outlineGreen, 24));
    EXPECT_GT (side (12).getGreen(), panelBackground.getGreen() + 40);
    EXPECT_LT (side (12).getGreen(), outlineGreen.getGreen() - 40);
    EXPECT_TRUE (guitest::near (side (30), panelBackground, 4));
}

TEST_F (SequencerPanel, FollowsTheStepTheEnginePlays)
{
    auto panel = makePanel();
    // No host play head here: the free-running loop keeps the steps moving.
    registry.setValue (processor.getDeclaration ("rhythm_loop_sync").id, 0.0f);
    registry.setValue (processor.getDeclaration ("rhythm_loop_size").id, 10.0f);
    registry.setValue (processor.getDeclaration ("rhythm_wrap").id, 4.0f);
    processor.prepareToPlay (48000.0, 4096);
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;

    std::set<int> seen;
    // Forty silent blocks of 4096 samples, each followed by one poll, so the outline must match
    // the playing step after every block.
    for (int block = 0; block < 40; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        panel->timerCallback();
        const auto playing = processor.getEffect().gate.currentStep.load();
        ASSERT_GE (playing, 0);
        ASSERT_LT (playing, 4);
        EXPECT_EQ (outlinedColumns (*panel), std::vector<int> { playing });
        seen.insert (playing);
    }
    EXPECT_GT (seen.size(), 1u) << "the playing step should move over the blocks";
    processor.releaseResources();
}

TEST_F (SequencerPanel, ClicksOnAStepsControlsChangeThatStepOnly)
{
    auto panel = makePanel();
    auto& column = panel->getStep (5);

    // Power is on by default, so one click turns step 5 off.
    control_test::click (column.getPowerToggle());
    EXPECT_EQ (registry.getValue (stepId (processor, 5, StepParamSet::Power)), 0.0f);

    // A combo steps back one choice per press; the parameter follows once the loop turns.
    const auto volume = registry.getValue (stepId (processor, 5, StepParamSet::Volume));
    const auto filter = registry.getValue (stepId (processor, 5, StepParamSet::Filter));
    control_test::click (column.getVolumeCombo());
    control_test::click (column.getFilterCombo());
    guitest::runMessageLoop (30);
    // A combo steps back one of four choices, so v becomes (v + 3) mod 4: 0 becomes 3, and 2
    // becomes 1.
    EXPECT_EQ (registry.getValue (stepId (processor, 5, StepParamSet::Volume)), std::fmod (volume + 3.0f, 4.0f));
    EXPECT_EQ (registry.getValue (stepId (processor, 5, StepParamSet::Filter)), std::fmod (filter + 3.0f, 4.0f));

    // Every other step must match step 0, which was never clicked, on all three parameters.
    for (int step = 0; step < 16; ++step)
    {
        if (step == 5)
            continue;
        for (auto p : { StepParamSet::Power, StepParamSet::Volume, StepParamSet::Filter })
        {
            EXPECT_EQ (registry.getValue (stepId (processor, step, p)), registry.getValue (stepId (processor, 0, p)))
                << "step " << step << " parameter " << p;
        }
    }
}

TEST_F (SequencerPanel, AShiftReleaseOnAControlCopiesItsValueToEveryStep)
{
    auto panel = makePanel();
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

    const struct
    {
        StepParamSet::Parameter parameter;
        float value;
    } cases[] = { { StepParamSet::Volume, 1.0f }, { StepParamSet::Filter, 2.0f }, { StepParamSet::Power, 0.0f } };

    for (const auto& c : cases)
    {
        auto& column = panel->getStep (2);
        // This is the control that owns the parameter, used below as the source of the events.
        juce::Component* control = c.parameter == StepParamSet::Power    ? (juce::Component*) &column.getPowerToggle()
                                 : c.parameter == StepParamSet::Volume ? (juce::Component*) &column.getVolumeCombo()
                                                                       : (juce::Component*) &column.getFilterCombo();
        registry.setValue (stepId (processor, 2, c.parameter), c.value);
        // A loop turn lets the new value reach the column's controls before the releases below.
        guitest::runMessageLoop (20);

        const auto others = [&] {
            std::vector<float> values;
            for (int step = 0; step < 16; ++step)
                values.push_back (registry.getValue (stepId (processor, step, c.parameter)));
            return values;
        };
        const auto before = others();

        // Without shift, and with shift on the column itself, nothing is copied.
        column.mouseUp (guitest::mouseEvent (*control, { 5.0f, 5.0f }));
        column.mouseUp (guitest::mouseEvent (column, { 5.0f, 5.0f }, shift));
        EXPECT_EQ (others(), before) << c.parameter;

        // Only a shift release whose event comes from the control copies step 2's value to all 16
        // steps.
        column.mouseUp (guitest::mouseEvent (*control, { 5.0f, 5.0f }, shift));
        EXPECT_EQ (others(), std::vector<float> (16, c.value)) << c.parameter;
    }
}

TEST_F (SequencerPanel, AQuickShiftClickCopiesTheChoiceTheSelectorNowShows)
{
    auto panel = makePanel();
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    const struct
    {
        int step;
        StepParamSet::Parameter parameter;
    } cases[] = { { 9, StepParamSet::Volume }, { 0, StepParamSet::Filter } };

    for (const auto& c : cases)
    {
        auto& column = panel->getStep (c.step);
        auto& combo = c.parameter == StepParamSet::Volume ? column.getVolumeCombo() : column.getFilterCombo();
        // The selector starts at choice 3, so a press steps it back to 2.
        registry.setValue (stepId (processor, c.step, c.parameter), 3.0f);
        guitest::runMessageLoop (20);

        // Press and release handled before the press's change has come through the queue.
        const auto event = guitest::mouseEvent (combo, { 5.0f, 5.0f }, shift);
        // The press, the combo's release and the column's release are handled back to back, before
        // the loop runs. Every step must then hold 2, the choice the selector shows, not the 3 the
        // registry still held.
        combo.mouseDown (event);
        combo.mouseUp (event);
        column.mouseUp (event);
        guitest::runMessageLoop (30);

        for (int step = 0; step < 16; ++step)
            EXPECT_EQ (registry.getValue (stepId (processor, step, c.parameter)), 2.0f) << "step " << step;
    }
}

TEST_F (SequencerPanel, ShowsTheStepsStateFromConstruction)
{
    registry.setValue (stepId (processor, 4, StepParamSet::Power), 0.0f);
    registry.setValue (stepId (processor, 4, StepParamSet::Volume), 0.0f);
    registry.setValue (stepId (processor, 4, StepParamSet::Filter), 2.0f);
    // This is set before the panel exists, so the panel's first poll must pick up step 7.
    setPlayingStep (7);

    auto panel = makePanel();
    auto& column = panel->getStep (4);
    EXPECT_FALSE (column.getPowerToggle().getToggleState());
    // Step 3 was never set, so it shows its default of on.
    EXPECT_TRUE (panel->getStep (3).getPowerToggle().getToggleState());
    EXPECT_EQ (column.getVolumeCombo().getSelectedItemIndex(), 0);
    EXPECT_EQ (column.getFilterCombo().getSelectedItemIndex(), 2);
    // The outline waits for the first poll, 16 ms on.
    for (int turn = 0; turn < 100 && ! panel->getStep (7).getIsCurrentStep(); ++turn)
        guitest::runMessageLoop (5);
    EXPECT_TRUE (panel->getStep (7).getIsCurrentStep());
}

// The 16 ms poll repaints nothing while the step stands, and for a new step only the outline's
// visible parts of the two columns, not their controls; at the editor's scales 1 and 1.5 the
// result is what a whole repaint shows.
TEST_F (SequencerPanel, APollRepaintsOnlyTheOutlinesThatChanged)
{
    for (const auto scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        // Each scale builds a new visible panel with a recorder that collects the areas it is
        // asked to repaint.
        auto panel = makePanel();
        panel->setVisible (true);
        auto& recorder = guitest::RepaintRecorder::installOn (*panel);

        setPlayingStep (-1);
        // Polling -1 and then 3 means the three polls that follow see an unchanged step.
        panel->timerCallback();
        setPlayingStep (3);
        panel->timerCallback();
        recorder.areas.clear();
        for (int i = 0; i < 3; ++i)
            panel->timerCallback();
        EXPECT_TRUE (recorder.areas.empty()) << "the step did not change";

        // A snapshot at this scale before step 4 plays, used for the comparison after the partial
        // repaint.
        const auto before = recorder.show (scale);
        setPlayingStep (4);
        panel->timerCallback();
        ASSERT_FALSE (recorder.areas.empty());
        for (const auto& area : recorder.areas)
        {
            // Areas left of column 4 belong to column 3. Each area must lie inside its column and
            // end within the top quarter, 100 / 4 = 25 px, with 2 px of slack.
            const auto column = area.getX() < panel->getStep (4).getX() ? 3 : 4;
            const auto& bounds = panel->getStep (column).getBounds();
            EXPECT_TRUE (bounds.contains (area)) << area.toString();
            EXPECT_LE (area.getBottom(), bounds.getY() + bounds.getHeight() / 4 + 2) << area.toString();
        }
        // Painting only the recorded areas over the earlier snapshot must match a full render,
        // within 3, over the whole image.
        EXPECT_TRUE (slider_test::sameInRegion (recorder.showOver (before, scale), recorder.show (scale), before.getBounds(), 3));
    }
}
