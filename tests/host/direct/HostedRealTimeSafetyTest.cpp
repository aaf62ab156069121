// The built LV2 and VST3 on the audio thread, as a host runs them with blocks that grow and shrink
// below the prepared maximum: no allocation, and no lock beyond the ones their JUCE wrappers take
// in every block. Counted around the plug-in's own process call alone, so that nothing on the
// host's side of a block counts.
#include <gtest/gtest.h>

#include "tests/host/direct/Lv2Host.h"
#include "tests/host/direct/Vst3Host.h"
#include "tests/realtime/AllocationCounter.h"
#include "tests/realtime/LockCounter.h"

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int maxBlockLength = 4096;
// Hosts split blocks at loop ends and automation points: lengths go up and down.
constexpr int blockLengths[] = { 64, 32, 64, 4096, 1024, 4096, 1 };

struct Cost
{
    long allocations = 0, locks = 0;
    std::string allocatingBlocks;
};

/** One format's built binary behind the same small interface: `run` processes a block of a sine
    and calls `around` with the plug-in's process call. */
struct Format
{
    const char* name;
    // Locks each block takes in the format's JUCE wrapper, whatever the plug-in does.
    long wrapperLocksPerBlock;
    std::function<Cost (int rounds)> play;
};

void PrintTo (const Format& f, std::ostream* out) { *out << f.name; }

template <typename Host>
Cost play (Host& host, int rounds)
{
    Cost cost;
    double phase = 0.0;
    auto runBlock = [&] (int length, bool counted) {
        for (int i = 0; i < length; ++i, phase += 2.0 * M_PI * 440.0 / sampleRate)
            host.input (0)[i] = host.input (1)[i] = 0.25f * (float) std::sin (phase);
        long allocations = 0, locks = 0;
        host.run (length, [&] (auto&& runPlugin) {
            AllocationCounter::arm();
            LockCounter::arm();
            runPlugin();
            locks = LockCounter::disarm();
            allocations = AllocationCounter::disarm();
        });
        if (! counted)
            return;
        cost.locks += locks;
        cost.allocations += allocations;
        if (allocations > 0)
            cost.allocatingBlocks += " " + std::to_string (length);
    };

    // A first block of every length, uncounted, as the first block after preparing may do its
    // one-off work; then the counted rounds.
    for (int length : blockLengths)
        runBlock (length, false);
    for (int round = 0; round < rounds; ++round)
        for (int length : blockLengths)
            runBlock (length, true);
    return cost;
}

// JUCE's LV2 and VST3 wrappers hold the processor's callback lock around every block (uncontended
// unless the processor is suspended from another thread). The LV2 wrapper also hands the
// "enabled" port to the bypass parameter with setValueNotifyingHost in every run(): with the value
// unchanged that takes the parameter's own listener lock only, since the value-tree state's adapter
// returns before its listeners, so the registry's lock is never reached.
const Format formats[] = {
    { "LV2", 2,
      [] (int rounds) {
          Lv2Host host (BRIMBLECAST_LV2_BUNDLE, BRIMBLECAST_LV2_URI, sampleRate, maxBlockLength);
          EXPECT_TRUE (host.isLoaded());
          return host.isLoaded() ? play (host, rounds) : Cost {};
      } },
    { "VST3", 1,
      [] (int rounds) {
          Vst3Host host (BRIMBLECAST_VST3_MODULE, sampleRate, maxBlockLength);
          EXPECT_TRUE (host.isLoaded());
          return host.isLoaded() ? play (host, rounds) : Cost {};
      } },
};

class HostedBinary : public ::testing::TestWithParam<Format> {};
} // namespace

TEST_P (HostedBinary, GrowingAndShrinkingBlocksAllocateNothingAndLockOnlyInTheWrapper)
{
    constexpr int rounds = 20;
    const auto cost = GetParam().play (rounds);

    EXPECT_EQ (cost.allocations, 0) << "allocating blocks:" << cost.allocatingBlocks;
    if (! LockCounter::isAvailable())
        GTEST_SKIP() << "locks are not counted under the sanitizers";
    EXPECT_EQ (cost.locks, GetParam().wrapperLocksPerBlock * rounds * (long) std::size (blockLengths));
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostedBinary, ::testing::ValuesIn (formats),
                          [] (const auto& info) { return std::string (info.param.name); });
