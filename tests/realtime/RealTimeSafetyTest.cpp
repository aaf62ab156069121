// The plug-in's processing on the audio thread: no allocation, and no lock beyond the listener
// locks of a parameter that changes there. The counters replace the allocator and the mutex
// functions for the whole of this program.
#include <gtest/gtest.h>

#include "tests/realtime/AllocationCounter.h"
#include "tests/realtime/LockCounter.h"
#include "tests/support/TestSignal.h"

#include <juce_audio_processors/juce_audio_processors.h>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

// Counted on the processor itself, built into this program: JUCE 7.0.5's VST3 wrapper and its LV2
// host allocate on their own side of some blocks, which is not the plug-in's processing. Changes
// reach the audio thread as a host delivers them: from the message thread between blocks, and from
// the audio thread itself just before a block, where each one takes only its parameter's listener
// lock.
TEST (RealTimeSafety, ProcessingAllocatesNothingAndLocksOnlyForListeners)
{
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    p->getParameters()[96]->setValueNotifyingHost (1.0f); // the limiter, so every section runs
    p->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    TestSignal signal (23);

    signal.fill (buffer);
    p->processBlock (buffer, midi);

    long allocations = 0, locksInBlocks = 0, locksForAudioThreadChanges = 0;
    int audioThreadChanges = 0;
    for (int n = 0; n < 400; ++n)
    {
        if (n % 50 == 0) // a change to deliver, from the message thread
            p->getParameters()[69]->setValueNotifyingHost ((float) (n % 100) / 100.0f);
        signal.fill (buffer);

        AllocationCounter::arm();
        LockCounter::arm();
        if (n % 50 == 25) // a change on the audio thread, before the block
        {
            auto* parameter = p->getParameters()[70];
            const auto value = (float) (n % 100) / 100.0f;
            parameter->setValue (value); // as a format wrapper delivers host automation
            parameter->sendValueChangedMessageToListeners (value);
            ++audioThreadChanges;
            locksForAudioThreadChanges += LockCounter::disarm();
            LockCounter::arm();
        }
        p->processBlock (buffer, midi);
        locksInBlocks += LockCounter::disarm();
        allocations += AllocationCounter::disarm();
    }
    EXPECT_EQ (allocations, 0);
    if (! LockCounter::isAvailable())
        GTEST_SKIP() << "locks are not counted under the sanitizers";
    EXPECT_EQ (locksInBlocks, 0);
    // The parameter's own listener lock, that of the value-tree state's adapter for it, and the
    // registry's for it.
    constexpr int listenerLocksPerChange = 3;
    EXPECT_LE (locksForAudioThreadChanges, listenerLocksPerChange * audioThreadChanges);
}
