// The editor the host opens: its size, and its life beside a host thread that automates.
#include "tests/plugin/ProcessorFixture.h"

#include "editor/PluginEditor.h"

#include <thread>

TEST (Editor, OpensAtTheDesignSize)
{
    QuendrilAudioProcessor p;
    ASSERT_TRUE (p.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1250);
    EXPECT_EQ (editor->getHeight(), 750);
}

TEST (Editor, CreatedAndDestroyedWhileAnotherThreadSetsParameters)
{
    ProcessorFixture f;
    std::atomic<bool> stop { false };
    std::thread host ([&] {
        int n = 0;
        while (! stop)
            for (auto* param : f.processor->getParameters())
                param->setValueNotifyingHost ((float) (++n % 7) / 6.0f);
    });

    for (int i = 0; i < 20; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (f.processor->createEditor());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        f.renderSilence (256);
    }
    stop = true;
    host.join();
    SUCCEED();
}
