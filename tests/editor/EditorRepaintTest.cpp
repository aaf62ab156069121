// What the open editor repaints on its own, with its timers running: nothing while nothing
// changes, and with audio moving the meters, only inside the meters.
#include "editor/PluginEditor.h"
#include "editor/QuendrilEditorComponent.h"
#include "editor/QuendrilSequencerSecComponent.h"
#include "engine/PluginProcessor.h"
#include "toolkit/QuendrilPeakMeter.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/toolkit/RepaintRecorder.h"

#include <thread>

namespace
{
constexpr int blockSize = 512;

class EditorRepaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, blockSize);
        editor.reset (processor.createEditor());
        interface = dynamic_cast<QuendrilEditorComponent*> (editor->getChildComponent (0));
        ASSERT_NE (interface, nullptr);
        recorder = &guitest::RepaintRecorder::installOn (*interface);
    }

    void TearDown() override { editor.reset(); }

    /** One block of a constant level, processed on a thread of its own as a host's audio thread. */
    void process (float level)
    {
        std::thread audio ([this, level] {
            juce::AudioBuffer<float> buffer (2, blockSize);
            for (int channel = 0; channel < 2; ++channel)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), level, blockSize);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
        });
        audio.join();
    }

    /** The step the engine plays, which the sequencer outlines at its next poll. */
    int playingStep() { return processor.getEffect().gate.currentStep.load(); }

    /** Processes silence and waits until the sequencer has outlined the step it started: the
        first block always enters a step, and that column's repaint, whenever its poll comes
        round, must not be taken for one of the meters'. */
    void startAndSettle()
    {
        process (0.0f);
        ASSERT_GE (playingStep(), 0);
        QuendrilSequencerSecComponent* sequencer = nullptr;
        for (auto* child : interface->getChildren())
            if (auto* found = dynamic_cast<QuendrilSequencerSecComponent*> (child))
                sequencer = found;
        ASSERT_NE (sequencer, nullptr);
        auto& column = sequencer->getStep (playingStep());
        // However late the poll comes on a loaded machine; ten seconds only keep a broken poll from hanging.
        for (int turn = 0; turn < 2000 && ! column.getIsCurrentStep(); ++turn)
            guitest::runMessageLoop (5);
        ASSERT_TRUE (column.getIsCurrentStep()) << "the sequencer never outlined step " << playingStep();
        guitest::runMessageLoop (100);
        recorder->areas.clear();
    }

    /** The meters' bounds in the interface's coordinates. */
    std::vector<juce::Rectangle<int>> meterBounds()
    {
        std::vector<juce::Rectangle<int>> bounds;
        for (auto* panel : interface->getChildren())
            for (auto* child : panel->getChildren())
                if (dynamic_cast<quendril::QuendrilPeakMeter*> (child) != nullptr)
                    bounds.push_back (interface->getLocalArea (child, child->getLocalBounds()));
        return bounds;
    }

    QuendrilAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    QuendrilEditorComponent* interface = nullptr;
    guitest::RepaintRecorder* recorder = nullptr;
};
} // namespace

TEST_F (EditorRepaint, NothingChangingRepaintsNothing)
{
    ASSERT_NO_FATAL_FAILURE (startAndSettle());

    // Twenty meter ticks and sixty step polls.
    guitest::runMessageLoop (1000);
    EXPECT_TRUE (recorder->areas.empty()) << recorder->areas.size() << " repaints, the first of "
                                          << recorder->areas.front().toString();
}

TEST_F (EditorRepaint, MovingMetersRepaintOnlyThemselves)
{
    ASSERT_NO_FATAL_FAILURE (startAndSettle());
    const auto step = playingStep();

    process (0.5f);
    ASSERT_EQ (playingStep(), step) << "a stopped transport holds the step";
    // Until the meters' timers have run (a loaded machine may delay them), then a few ticks more.
    for (int turn = 0; turn < 100 && recorder->areas.empty(); ++turn)
        guitest::runMessageLoop (20);
    guitest::runMessageLoop (100);

    const auto meters = meterBounds();
    ASSERT_EQ (meters.size(), 2u);
    ASSERT_FALSE (recorder->areas.empty());
    for (const auto& area : recorder->areas)
        EXPECT_TRUE (meters[0].contains (area) || meters[1].contains (area)) << area.toString();
}
