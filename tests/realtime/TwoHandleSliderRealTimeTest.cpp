// An open editor's range slider listens to its two parameters itself: the host's automation of
// them on the audio thread must cost that thread nothing beyond the registry's own listener locks.
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"
#include "toolkit/QuendrilTwoHandleSlider.h"
#include "tests/realtime/HostAutomation.h"

TEST (RealTimeSafety, TwoHandleSliderAddsNoAllocationOrLockToAudioThreadChanges)
{
    QuendrilAudioProcessor processor;
    auto& registry = processor.getParameterManager();
    quendril::ParamAttachedLabel loCut ("Lo Cut", 500.0f), hiCut ("Hi Cut", 500.0f);
    quendril::QuendrilTwoHandleSlider slider ("Filter", registry.params.at ("delay_freq_end"), loCut,
                                              registry.params.at ("delay_freq_start"), hiCut, registry);
    slider.setBounds (0, 0, 217, 18);
    const std::vector<juce::RangedAudioParameter*> automated { registry.getParam ("delay_freq_end"),
                                                               registry.getParam ("delay_freq_start") };

    constexpr int rounds = 50;
    const auto cost = realtime_test::automateOnAudioThread (processor, automated, rounds, [] (int index, int n) {
        // Far enough apart that the link moves neither: only the slider's own cost counts.
        const auto step = (float) (n % 2 == 0 ? n : rounds - n) / (float) (rounds + 1);
        return index == 0 ? 0.4f * step : 0.6f + 0.4f * step;
    });

    EXPECT_EQ (cost.allocations, 0);
    if (LockCounter::isAvailable()) // none for the slider
        EXPECT_LE (cost.locks, realtime_test::listenerLocksPerChange * rounds * (long) automated.size());

    // The slider catches up on the message thread, with the last values.
    const auto offset = [&registry] (quendril::Handle& h, const char* id) {
        const auto centre = (float) h.getX() + h.getLocalFloatBounds().getCentreX();
        return std::abs (centre - (8.5f + 200.0f * registry.getNormalizedValue (id)));
    };
    const auto caughtUp = [&] {
        return offset (slider.getLowerHandle(), "delay_freq_end") < 0.01f
            && offset (slider.getUpperHandle(), "delay_freq_start") < 0.01f;
    };
    for (int turn = 0; turn < 200 && ! caughtUp(); ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_TRUE (caughtUp());
}
