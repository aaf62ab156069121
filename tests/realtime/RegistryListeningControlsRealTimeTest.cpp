// The multi-state button and the step switch with its value ring hear their parameters
// themselves: a change the host automates on the audio thread must cost that thread nothing
// beyond the registry's own listener locks, and the controls catch up on the message thread.
#include "framework/toolkit/MultiStateButton.h"
#include "framework/toolkit/ToggleButtonWithValueMeter.h"
#include "tests/realtime/HostAutomation.h"

TEST (RealTimeSafety, ControlsHearingTheRegistryAddNoAllocationOrLockToAudioThreadChanges)
{
    QuendrilAudioProcessor processor;
    auto& registry = processor.getParameterManager();
    quendril::MultiStateButton distortionType (registry, "distortion_type");
    quendril::ToggleButtonWithValueMeter step (registry, "rhythm_trim", "rhythm_trim_mult", "power_1");

    host_automation::automateOnAudioThread (processor, { registry.getParam ("distortion_type"), registry.getParam ("rhythm_trim"),
                                                         registry.getParam ("rhythm_trim_mult") });

    // The last round set the type to the third choice: the third button (children: a button
    // and its caption per state).
    EXPECT_TRUE (host_automation::catchUp ([&] {
        auto* third = dynamic_cast<juce::Button*> (distortionType.getChildComponent (4));
        return third != nullptr && third->getToggleState();
    }));
}
