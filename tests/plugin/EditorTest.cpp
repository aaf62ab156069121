// The editor the host opens: its size, and its life beside a host thread that automates.
#include "tests/plugin/ProcessorFixture.h"

#include "editor/PluginEditor.h"

#include <thread>

// The editor's size is read straight after createEditor, before any message loop has run, so it
// must already be set at construction.
TEST (Editor, OpensAtTheDesignSize)
{
    QuendrilAudioProcessor p;
    ASSERT_TRUE (p.hasEditor());
    // createEditor hands back a raw pointer; the unique_ptr deletes the editor when the test ends,
    // before p, which was declared first.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1250);
    EXPECT_EQ (editor->getHeight(), 750);
}

TEST (Editor, CreatedAndDestroyedWhileAnotherThreadSetsParameters)
{
    ProcessorFixture f;
    std::atomic<bool> stop { false };
    // Each pass sets every parameter to (n % 7) / 6, so the values cycle 1/6, 2/6 … 1, 0; at n = 7
    // the value is 0.
    std::thread host ([&] {
        int n = 0;
        while (! stop)
            for (auto* param : f.processor->getParameters())
                param->setValueNotifyingHost ((float) (++n % 7) / 6.0f);
    });

    // Twenty editors each live for one iteration: built, given 5 ms of message loop and one
    // 256-sample silent block, then destroyed while the host thread keeps writing parameters.
    for (int i = 0; i < 20; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (f.processor->createEditor());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        f.renderSilence (256);
    }
    // The host loop only ends once stop is set, so setting it must come before join or join never
    // returns.
    stop = true;
    host.join();
    // The test passes when no crash or hang has happened.
    SUCCEED();
}

namespace
{
/** The control the editor shows beside the label `name`. */
juce::Component* controlBeside (juce::Component& root, const juce::String& name)
{
    // The search goes depth first and takes the sibling right after the matching label as its
    // control, or returns nullptr when no label matches.
    for (auto* child : root.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == name)
        {
            const auto index = root.getIndexOfChildComponent (label);
            return root.getChildComponent (index + 1);
        }
        if (auto* found = controlBeside (*child, name))
            return found;
    }
    return nullptr;
}
} // namespace

// A host restores a session on its own thread while the audio runs and the window is open: the
// parameters take the stored values and the open editor shows them.
TEST (Editor, ShowsStateRestoredOnAHostThreadWhileProcessing)
{
    ProcessorFixture f;
    f.set ("reverb_size", 80.0f);
    f.set ("distortion_type", 2.0f);
    juce::MemoryBlock saved;
    f.processor->getStateInformation (saved);
    // These values differ from the saved ones, so the assertions can only pass if the restore
    // really takes effect.
    f.set ("reverb_size", 20.0f);
    f.set ("distortion_type", 0.0f);

    std::unique_ptr<juce::AudioProcessorEditor> editor (f.processor->createEditor());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    std::atomic<bool> stop { false };
    std::atomic<bool> restored { false };
    std::thread audio ([&] {
        while (! stop)
            f.renderSilence (256);
    });
    std::thread host ([&] {
        for (int n = 0; n < 20; ++n)
            f.processor->setStateInformation (saved.getData(), (int) saved.getSize());
        restored = true;
    });
    // The message thread keeps pumping in 5 ms slices, at most 2000 of them, while the host
    // restores.
    for (int n = 0; n < 2000 && ! restored; ++n)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    // The host is joined before the audio thread stops, so blocks render through every restore.
    host.join();
    stop = true;
    audio.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // attachments update asynchronously

    ASSERT_TRUE (restored.load());
    EXPECT_EQ (f.params().getValue ("reverb_size"), 80.0f);
    EXPECT_EQ (f.params().getValue ("distortion_type"), 2.0f);
    auto* size = dynamic_cast<juce::Slider*> (controlBeside (*editor, "Reverb Size"));
    auto* type = dynamic_cast<juce::ComboBox*> (controlBeside (*editor, "Distortion Type"));
    ASSERT_NE (size, nullptr);
    ASSERT_NE (type, nullptr);
    EXPECT_EQ (size->getValue(), 80.0);
    EXPECT_EQ (type->getText(), "Bright");
}
