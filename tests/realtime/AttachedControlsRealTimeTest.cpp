// An open editor's controls listen to the parameters the host automates on the audio thread:
// hearing a change there must cost that thread nothing beyond the registry's own listener locks.
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"
#include "framework/ButtonAttachment.h"
#include "framework/ComboBoxAttachment.h"
#include "framework/SliderAttachment.h"
#include "tests/realtime/AllocationCounter.h"
#include "tests/realtime/LockCounter.h"

#include <thread>

TEST (RealTimeSafety, AttachedControlsAddNoAllocationOrLockToAudioThreadChanges)
{
    QuendrilAudioProcessor processor;
    auto& registry = processor.getParameterManager();
    juce::Slider slider;
    juce::ToggleButton button;
    juce::ComboBox box;
    box.addItemList ({ "Low", "Lo-Mid", "Hi-Mid", "High" }, 1);
    quendril::SliderAttachment sliderAttachment (registry, "input_gain", slider);
    quendril::ButtonAttachment buttonAttachment (registry, "master_limiter", button);
    quendril::ComboBoxAttachment boxAttachment (registry, "volume_1", box);
    juce::RangedAudioParameter* automated[] = { registry.getParam ("input_gain"), registry.getParam ("master_limiter"),
                                                registry.getParam ("volume_1") };

    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    constexpr int rounds = 50;
    long allocations = 0, locks = 0;

    std::thread audio ([&] {
        processor.processBlock (buffer, midi); // from now on this is the audio thread

        for (int n = 1; n <= rounds; ++n)
        {
            AllocationCounter::arm();
            LockCounter::arm();
            for (auto* parameter : automated)
            {
                const auto value = (float) (n % 2 == 0 ? n : rounds - n) / (float) rounds;
                parameter->setValue (value); // as a format wrapper delivers host automation
                parameter->sendValueChangedMessageToListeners (value);
            }
            locks += LockCounter::disarm();
            allocations += AllocationCounter::disarm();
            processor.processBlock (buffer, midi);
        }
    });
    audio.join();

    EXPECT_EQ (allocations, 0);
    if (LockCounter::isAvailable())
    {
        // The parameter's own listener lock, that of the value-tree state's adapter for it, and
        // the registry's for it; none for the controls.
        constexpr int listenerLocksPerChange = 3;
        EXPECT_LE (locks, listenerLocksPerChange * rounds * (long) std::size (automated));
    }

    // The controls catch up on the message thread.
    for (int turn = 0; turn < 200 && slider.getValue() != (double) registry.getValue ("input_gain"); ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_EQ (slider.getValue(), (double) registry.getValue ("input_gain"));
    EXPECT_EQ (button.getToggleState(), registry.getValue ("master_limiter") > 0.5f);
    EXPECT_EQ (box.getSelectedItemIndex(), (int) registry.getValue ("volume_1"));
}
