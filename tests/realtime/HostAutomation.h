#pragma once
// Host automation of a few parameters on an audio thread, counting what hearing it costs there.

#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"
#include "tests/realtime/AllocationCounter.h"
#include "tests/realtime/LockCounter.h"

#include <thread>
#include <vector>

namespace host_automation
{
/** On a thread of its own that the processor takes for its audio thread, sets each parameter
    `rounds` times as a format wrapper delivers automation, a block between rounds; the last round
    sets every one to 1 (normalised). Expects no allocation on that thread while the changes are
    heard, and no lock beyond the listener locks of the parameter, of the value-tree state's
    adapter and of the registry. */
inline void automateOnAudioThread (QuendrilAudioProcessor& processor, const std::vector<juce::RangedAudioParameter*>& automated)
{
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
                parameter->setValue (value);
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
        constexpr int listenerLocksPerChange = 3;
        EXPECT_LE (locks, listenerLocksPerChange * rounds * (long) automated.size());
    }
}

/** Runs the message loop until `done` holds, or gives up after a second. */
template <typename Predicate>
bool catchUp (Predicate done)
{
    for (int turn = 0; turn < 200 && ! done(); ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}
} // namespace host_automation
