// The multi-state button and the step switch with its value ring hear their parameters
// themselves: a change the host automates on the audio thread must cost that thread nothing
// beyond the registry's own listener locks, and the controls catch up on the message thread.
#include "toolkit/MultiStateButton.h"
#include "toolkit/ToggleButtonWithValueMeter.h"
#include "engine/PluginProcessor.h"
#include "tests/realtime/HostAutomation.h"

#include <gtest/gtest.h>

TEST (RealTimeSafety, ControlsHearingTheRegistryAddNoAllocationOrLockToAudioThreadChanges)
{
    QuendrilAudioProcessor processor;
    auto& registry = processor.getParameterManager();
    quendril::MultiStateButton distortionType (registry, "distortion_type");
    quendril::ToggleButtonWithValueMeter step (registry, "rhythm_trim", "rhythm_trim_mult", "power_1");

    const std::vector<juce::RangedAudioParameter*> automated { registry.getParam ("distortion_type"),
                                                               registry.getParam ("rhythm_trim"),
                                                               registry.getParam ("rhythm_trim_mult") };

    // Rounds alternate; the last, an even one, sets every parameter to 1 (normalised).
    constexpr int rounds = 50;
    const auto cost = realtime_test::automateOnAudioThread (processor, automated, rounds, [] (int, int n) {
        return (float) (n % 2 == 0 ? n : rounds - n) / (float) rounds;
    });

    EXPECT_EQ (cost.allocations, 0);
    if (LockCounter::isAvailable()) // none for the controls
        EXPECT_LE (cost.locks, realtime_test::listenerLocksPerChange * rounds * (long) automated.size());

    // The last round set the type to the third choice: the third button (children: a button
    // and its caption per state).
    EXPECT_TRUE (realtime_test::catchUp ([&] {
        auto* third = dynamic_cast<juce::Button*> (distortionType.getChildComponent (4));
        return third != nullptr && third->getToggleState();
    }));
}
