// An open editor's controls listen to the parameters the host automates on the audio thread:
// hearing a change there must cost that thread nothing beyond the registry's own listener locks.
#include "framework/ButtonAttachment.h"
#include "framework/ComboBoxAttachment.h"
#include "framework/SliderAttachment.h"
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

    host_automation::automateOnAudioThread (processor, { registry.getParam ("input_gain"), registry.getParam ("master_limiter"),
                                                         registry.getParam ("volume_1") });

    // The controls catch up on the message thread.
    EXPECT_TRUE (host_automation::catchUp ([&] { return slider.getValue() == (double) registry.getValue ("input_gain"); }));
    EXPECT_EQ (button.getToggleState(), registry.getValue ("master_limiter") > 0.5f);
    EXPECT_EQ (box.getSelectedItemIndex(), (int) registry.getValue ("volume_1"));
}
