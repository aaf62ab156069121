// An open editor's controls listen to the parameters the host automates on the audio thread:
// hearing a change there must cost that thread nothing beyond the registry's own listener locks.
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"
#include "framework/attachments/ButtonAttachment.h"
#include "framework/attachments/ComboBoxAttachment.h"
#include "framework/attachments/SliderAttachment.h"
#include "toolkit/QuendrilVerticalSlider.h"
#include "tests/realtime/HostAutomation.h"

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
    quendril::QuendrilVerticalSlider fader (registry, "output_gain", "Output"); // binds itself
    const std::vector<juce::RangedAudioParameter*> automated { registry.getParam ("input_gain"),
                                                               registry.getParam ("master_limiter"),
                                                               registry.getParam ("volume_1"),
                                                               registry.getParam ("output_gain") };

    constexpr int rounds = 50;
    const auto cost = realtime_test::automateOnAudioThread (processor, automated, rounds, [] (int, int n) {
        return (float) (n % 2 == 0 ? n : rounds - n) / (float) rounds;
    });

    EXPECT_EQ (cost.allocations, 0);
    if (LockCounter::isAvailable()) // none for the controls
        EXPECT_LE (cost.locks, realtime_test::listenerLocksPerChange * rounds * (long) automated.size());

    // The controls catch up on the message thread.
    EXPECT_TRUE (realtime_test::catchUp ([&] { return slider.getValue() == (double) registry.getValue ("input_gain"); }));
    EXPECT_EQ (button.getToggleState(), registry.getValue ("master_limiter") > 0.5f);
    EXPECT_EQ (box.getSelectedItemIndex(), (int) registry.getValue ("volume_1"));
    EXPECT_EQ (fader.getValue(), (double) registry.getValue ("output_gain"));
}
