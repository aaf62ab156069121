// The rhythm panel on the real processor: the Sync switch shows one of the two step-length
// knobs from construction on and whenever the parameter changes, on any thread; the small boxes
// over the knobs' corners take the clicks there.
#include "editor/PanelColours.h"
#include "editor/QuendrilRhythmSecComponent.h"
#include "engine/PluginProcessor.h"
#include "toolkit/QuendrilLookAndFeel.h"
#include "tests/toolkit/ParameterSliderTestSupport.h"
#include "tests/framework/parameters/RegistryHost.h"

namespace
{
class RhythmPanel : public ::testing::Test
{
protected:
    // The look and feel is installed before any panel is built and removed in the destructor. lnf
    // is still alive then, because members are destroyed after the destructor body.
    RhythmPanel() { juce::LookAndFeel::setDefaultLookAndFeel (&lnf); }
    ~RhythmPanel() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    std::unique_ptr<QuendrilRhythmSecComponent> makePanel()
    {
        auto panel = std::make_unique<QuendrilRhythmSecComponent> (processor);
        // 695 by 80 is the size that every expected bound and click point below assumes.
        panel->setSize (695, 80);
        panel->setVisible (true); // hit tests look at visible components only
        return panel;
    }

    /** The knob bound to the parameter whose range ends at `maximum`. */
    static quendril::QuendrilRotarySlider* knobEndingAt (QuendrilRhythmSecComponent& panel, double maximum)
    {
        // The two step-length knobs are told apart by the maxima of their ranges, 4 and 50. The
        // function returns nullptr when no child rotary slider has that maximum.
        for (auto* child : panel.getChildren())
            if (auto* knob = dynamic_cast<quendril::QuendrilRotarySlider*> (child))
                if (knob->getMaximum() == maximum)
                    return knob;
        return nullptr;
    }

    /** Which step-length knob shows: "synced" (note values, 0 to 4), "free" (hertz, to 50), or
        both or neither. */
    static std::string shownStepSize (QuendrilRhythmSecComponent& panel)
    {
        const auto synced = knobEndingAt (panel, 4.0)->isVisible();
        const auto free = knobEndingAt (panel, 50.0)->isVisible();
        // The result is "both" or "neither" when the two visibilities agree, so a failed swap
        // shows up as one of those.
        return synced == free ? (synced ? "both" : "neither") : (synced ? "synced" : "free");
    }

    const juce::String syncId = "rhythm_loop_sync";
    quendril::QuendrilLookAndFeel lnf;
    QuendrilAudioProcessor processor;
    quendril::ParameterManager& registry = processor.getParameterManager();
};
} // namespace

TEST_F (RhythmPanel, OpensShowingTheStepSizeKnobThatSyncChooses)
{
    for (const auto sync : { 0.0f, 1.0f })
    {
        registry.setValue (syncId, sync);
        auto panel = makePanel();
        EXPECT_EQ (shownStepSize (*panel), sync > 0.5f ? "synced" : "free");
        // Both step-length knobs occupy the same bounds, so only their visibility decides which
        // one is seen.
        EXPECT_EQ (knobEndingAt (*panel, 4.0)->getBounds(), knobEndingAt (*panel, 50.0)->getBounds());
        EXPECT_EQ (knobEndingAt (*panel, 4.0)->getBounds(), juce::Rectangle<int> (122, -1, 62, 82));
    }
}

TEST_F (RhythmPanel, SyncChangesSwapTheKnobsOnAnyThread)
{
    registry.setValue (syncId, 0.0f);
    auto panel = makePanel();

    registry.setValue (syncId, 1.0f);
    // On the message thread the swap happens inside setValue, with no loop turn needed.
    EXPECT_EQ (shownStepSize (*panel), "synced") << "at once on the message thread";

    registry_test::AudioThread other;
    // From another thread the swap waits for the message loop, which is polled up to 100 times for
    // 5 ms each.
    other.run ([this] { registry.setValue (syncId, 0.0f); });
    for (int turn = 0; turn < 100 && shownStepSize (*panel) != "free"; ++turn)
        guitest::runMessageLoop (5);
    EXPECT_EQ (shownStepSize (*panel), "free") << "after a turn of the message loop";

    // A click on Sync swaps them too; the hidden knob keeps its value.
    const auto stepSize = knobEndingAt (*panel, 4.0)->getValue();
    {
        // (185, 10) lands on the Sync box at the corner of the step-length knob. A press and
        // release at (5, 5) inside the box toggles Sync from 0 to 1.
        auto* sync = panel->getComponentAt (185, 10);
        ASSERT_NE (sync, nullptr);
        const auto event = guitest::mouseEvent (*sync, { 5.0f, 5.0f });
        sync->mouseDown (event);
        sync->mouseUp (event);
    }
    EXPECT_EQ (registry.getValue (syncId), 1.0f);
    EXPECT_EQ (shownStepSize (*panel), "synced");
    // The synced knob's value, read while the knob was hidden, is unchanged after the swap.
    EXPECT_EQ (knobEndingAt (*panel, 4.0)->getValue(), stepSize);
}

TEST_F (RhythmPanel, TheCornerBoxesTakeTheClicksOverTheKnobs)
{
    auto panel = makePanel();
    // Points in the corners hit the small boxes rather than the knob beneath. A point lower down,
    // at (650, 50), hits the knob itself.
    EXPECT_NE (dynamic_cast<quendril::TextToggleButton*> (panel->getComponentAt (185, 10)), nullptr);
    EXPECT_NE (dynamic_cast<quendril::QuendirlTextSlider*> (panel->getComponentAt (675, 10)), nullptr);
    EXPECT_NE (dynamic_cast<quendril::QuendrilRotarySlider*> (panel->getComponentAt (650, 50)), nullptr);

    const struct
    {
        juce::Rectangle<int> bounds;
        bool bipolar;
    } knobs[] = { { { 221, -1, 62, 82 }, false }, { { 320, -1, 62, 82 }, false }, { { 419, -1, 62, 82 }, false },
                  { { 519, -1, 62, 82 }, true }, { { 618, -1, 62, 82 }, false } };
    for (const auto& k : knobs)
    {
        auto* knob = dynamic_cast<quendril::QuendrilRotarySlider*> (panel->getComponentAt (k.bounds.getCentre()));
        ASSERT_NE (knob, nullptr);
        EXPECT_EQ (knob->getBounds(), k.bounds);
        EXPECT_EQ (knob->bipolar, k.bipolar) << k.bounds.toString();
    }
}

TEST_F (RhythmPanel, DrawsItsKnobsInTheRhythmAccentOnNoBackgroundOfItsOwn)
{
    registry.setValue ("rhythm_attack", 100.0f);
    auto panel = makePanel();
    const auto image = guitest::render (*panel);

    // The panel has no fill of its own: its corner and the gap between two knobs stay fully
    // transparent.
    EXPECT_TRUE (guitest::pixelIs (image, 3, 3, juce::Colours::transparentBlack));
    EXPECT_TRUE (guitest::pixelIs (image, 300, 40, juce::Colours::transparentBlack)) << "between two knobs";
    // Somewhere in the 62 by 60 region at x 320, at least one pixel in the rhythm accent must have
    // an alpha above 200.
    EXPECT_GT (slider_test::strongestAlphaOf (image, { 320, 0, 62, 60 }, PanelColours::rhythmAccent), 200);
    EXPECT_TRUE (panel->getChildComponent (0)->isVisible());
    // Child 0 is the title label.
    EXPECT_EQ (dynamic_cast<juce::Label*> (panel->getChildComponent (0))->getText(), "Rhythm");
}
