#pragma once
// Host automation delivered on the audio thread, with what it costs that thread counted.

#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/realtime/AllocationCounter.h"
#include "tests/realtime/LockCounter.h"

#include <functional>
#include <thread>
#include <vector>

namespace realtime_test
{
struct AutomationCost
{
    long allocations = 0;
    long locks = 0;
};

/** On a thread of its own, which the first block makes the processor's audio thread, sets each
    parameter to `valueFor(parameterIndex, round)` as a format wrapper delivers host automation,
    then processes a block, for rounds 1 to `rounds`. Counts only what the changes cost. */
inline AutomationCost automateOnAudioThread (juce::AudioProcessor& processor,
                                             const std::vector<juce::RangedAudioParameter*>& parameters, int rounds,
                                             const std::function<float (int, int)>& valueFor)
{
    constexpr int blockSize = 256;
    processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    AutomationCost cost;

    std::thread audio ([&] {
        processor.processBlock (buffer, midi);

        for (int round = 1; round <= rounds; ++round)
        {
            AllocationCounter::arm();
            LockCounter::arm();
            for (size_t i = 0; i < parameters.size(); ++i)
            {
                const auto value = valueFor ((int) i, round);
                parameters[i]->setValue (value);
                parameters[i]->sendValueChangedMessageToListeners (value);
            }
            cost.locks += LockCounter::disarm();
            cost.allocations += AllocationCounter::disarm();
            processor.processBlock (buffer, midi);
        }
    });
    audio.join();
    return cost;
}

/** Per automated change: the parameter's own listener lock, that of the value-tree state's
    adapter for it, and the registry's for it. */
constexpr long listenerLocksPerChange = 3;

/** Runs the message loop until `done` holds, or gives up after a second. */
template <typename Predicate>
bool catchUp (Predicate done)
{
    for (int turn = 0; turn < 200 && ! done(); ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}
} // namespace realtime_test
