// A validator's pattern, all at once: a host thread sets every parameter inside change gestures,
// and now and then saves and restores the state, while the message thread opens and closes the
// editor again and again, saves and restores the state between editors and moves the open
// editor's controls and the registry; an audio thread processes blocks throughout. Bounded by
// counts, not by time: each editor stays open until the host has set every parameter twice and
// the audio thread has processed a few blocks during its life. The sanitizer builds run it for
// races and memory faults; any JUCE assertion fails it.
#include "tests/engine/ProcessorFixture.h"

#include "editor/PluginEditor.h"
#include "toolkit/PresetWindow.h"
#include "toolkit/SaveWindow.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSignal.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
/** The sliders, toggles and combo boxes of the editor that stand for parameters: the preset
    browser and the save window are left out, since their buttons load and write files. */
void collectControls (juce::Component& parent, std::vector<juce::Component*>& controls)
{
    for (auto* child : parent.getChildren())
    {
        if (dynamic_cast<quendril::PresetWindow*> (child) != nullptr || dynamic_cast<quendril::SaveWindow*> (child) != nullptr)
            continue;

        if (dynamic_cast<juce::Slider*> (child) != nullptr || dynamic_cast<juce::ToggleButton*> (child) != nullptr
            || dynamic_cast<juce::ComboBox*> (child) != nullptr)
            controls.push_back (child);

        collectControls (*child, controls);
    }
}

/** As a person would: a slider dragged from one point to another, a toggle flipped, a combo box
    set to another item. */
void move (juce::Component& control, juce::Random& random)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
    {
        const auto bounds = slider->getLocalBounds().toFloat();
        const auto from = bounds.getCentre();
        const juce::Point<float> to { bounds.getWidth() * random.nextFloat(), bounds.getHeight() * random.nextFloat() };
        slider->mouseDown (guitest::mouseEvent (*slider, from));
        slider->mouseDrag (guitest::mouseEvent (*slider, (from + to) / 2.0f));
        slider->mouseDrag (guitest::mouseEvent (*slider, to));
        slider->mouseUp (guitest::mouseEvent (*slider, to));
    }
    else if (auto* toggle = dynamic_cast<juce::ToggleButton*> (&control))
    {
        toggle->setToggleState (! toggle->getToggleState(), juce::sendNotificationSync);
    }
    else if (auto* box = dynamic_cast<juce::ComboBox*> (&control))
    {
        if (box->getNumItems() > 0)
            box->setSelectedItemIndex (random.nextInt (box->getNumItems()), juce::sendNotificationSync);
    }
}

/** Threads that run until told to stop, joined at the latest when this goes. */
class HostThreads
{
public:
    ~HostThreads() { join(); }

    template <typename Body>
    void start (Body body) { running.emplace_back (body); }
    bool stopping() const noexcept { return stop.load(); }

    void join()
    {
        stop = true;
        for (auto& thread : running)
            if (thread.joinable())
                thread.join();
    }

private:
    std::atomic<bool> stop { false };
    std::vector<std::thread> running;
};

juce::MemoryBlock savedState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}
} // namespace

TEST (EditorUnderHostThreads, OpensAndClosesWhileTheHostAutomatesRestoresAndProcesses)
{
    constexpr int editorsOpened = 16;
    constexpr int turnsPerEditor = 16;
    constexpr int hostPassesPerEditor = 2;
    constexpr int blocksPerEditor = 8;
    constexpr int controlMovesPerTurn = 4;
    constexpr int hostPassesPerStateRound = 5;

    ProcessorFixture f (48000.0, 256);
    auto& processor = *f.processor;
    auto& registry = f.params();
    const auto parameters = processor.getParameters();
    // The state records a user preset, so every restore also reports a preset to the editor's
    // preset bar and browser, on the restoring thread.
    ASSERT_TRUE (processor.savePreset ("Stress"));
    juce::StringArray ids;
    for (const auto& [id, declaration] : registry.declarations)
        ids.add (id);

    std::atomic<int> hostPasses { 0 }, blocks { 0 };
    // A host holds off its own gestures while the user holds a control, as touch automation does:
    // JUCE's debug builds assert on a second gesture begun on a parameter already in one.
    std::mutex gestureTurn;
    HostThreads threads; // after all they use, so they are joined first however the test ends

    threads.start ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        TestSignal signal (5);
        while (! threads.stopping())
        {
            signal.fill (buffer);
            processor.processBlock (buffer, midi);
            f.playHead.info.setPpqPosition (*f.playHead.info.getPpqPosition() + 256.0 * 2.0 / 48000.0);
            ++blocks;
        }
    });

    threads.start ([&] {
        juce::Random random (17);
        while (! threads.stopping())
        {
            // Every other pass plays automation back, without gestures, right through the user's moves.
            const bool gestures = hostPasses.load() % 2 == 0;
            for (auto* parameter : parameters)
            {
                const auto choice = random.nextInt (6);
                const auto value = choice == 0 ? 0.0f : choice == 1 ? 1.0f : random.nextFloat();
                if (! gestures)
                {
                    parameter->setValueNotifyingHost (value);
                    continue;
                }
                const std::lock_guard<std::mutex> holding (gestureTurn);
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (value);
                parameter->endChangeGesture();
            }

            if (++hostPasses % hostPassesPerStateRound == 0)
            {
                const auto state = savedState (processor);
                processor.setStateInformation (state.getData(), (int) state.getSize());
            }
        }
    });

    juce::Random random (29);
    auto previous = savedState (processor);
    for (int round = 0; round < editorsOpened; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        std::vector<juce::Component*> controls;
        collectControls (*editor, controls);
        ASSERT_GT (controls.size(), 50u);

        const auto passesAtOpen = hostPasses.load();
        const auto blocksAtOpen = blocks.load();
        for (int turn = 0; turn < turnsPerEditor || hostPasses.load() < passesAtOpen + hostPassesPerEditor
                           || blocks.load() < blocksAtOpen + blocksPerEditor; ++turn)
        {
            {
                const std::lock_guard<std::mutex> holding (gestureTurn);
                for (int n = 0; n < controlMovesPerTurn; ++n)
                    move (*controls[(size_t) random.nextInt ((int) controls.size())], random);

                const auto& id = ids[random.nextInt (ids.size())];
                registry.beginChangeGesture (id);
                registry.setNormValue (id, random.nextFloat());
                registry.endChangeGesture (id);
            }

            guitest::runMessageLoop (1);
        }

        processor.editorBeingDeleted (editor.get());
        editor.reset();

        // Between editors, as a host reloads a project: the state of one round ago comes back.
        const auto current = savedState (processor);
        processor.setStateInformation (previous.getData(), (int) previous.getSize());
        previous = current;
        guitest::runMessageLoop (1);
    }

    threads.join();

    // Nothing was left half-done: a state saved now comes back once the parameters moved. Within
    // a few float steps: the value-tree state restores a value through its normalised position,
    // and on a logarithmic range that round trip can land one step off.
    std::vector<float> values;
    for (const auto& id : ids)
        values.push_back (registry.getValue (id));
    const auto state = savedState (processor);
    for (const auto& id : ids)
        registry.setNormValue (id, 1.0f - registry.getNormalizedValue (id));
    processor.setStateInformation (state.getData(), (int) state.getSize());
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_FLOAT_EQ (registry.getValue (ids[i]), values[(size_t) i]) << ids[i];
}
