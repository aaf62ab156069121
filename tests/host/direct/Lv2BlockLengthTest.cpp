// The built LV2 takes the host's maximum block length as an integer of either width, as hosts
// give it (Audacity sends an atom:Int 8 bytes wide), and refuses a host that gives none or gives
// it in a form no integer has.
#include <gtest/gtest.h>

#include "tests/host/direct/Lv2Host.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <optional>
#include <ostream>

namespace
{
constexpr int maxBlockLength = 4096;

struct BlockLengthCase
{
    const char* name;
    std::optional<BlockLengthOption> option;
    bool loads;
};

void PrintTo (const BlockLengthCase& c, std::ostream* out) { *out << c.name; }

class Lv2BlockLength : public ::testing::TestWithParam<BlockLengthCase> {};
} // namespace

TEST_P (Lv2BlockLength, LoadsOnlyWithAnIntegerMaximum)
{
    const auto& c = GetParam();
    Lv2Host host (BRIMBLECAST_LV2_BUNDLE, BRIMBLECAST_LV2_URI, 48000.0, maxBlockLength, c.option);
    ASSERT_EQ (host.isLoaded(), c.loads);
    if (! c.loads)
        return;

    // A whole block of the stated length runs.
    for (int ch = 0; ch < 2; ++ch)
        std::fill (host.input (ch), host.input (ch) + maxBlockLength, 0.25f);
    host.run (maxBlockLength);
}

INSTANTIATE_TEST_SUITE_P (
    HostsWays, Lv2BlockLength,
    ::testing::Values (BlockLengthCase { "Int32", BlockLengthOption { LV2_ATOM__Int, 4 }, true },
                       BlockLengthCase { "Int64AsAudacityGivesIt", BlockLengthOption { LV2_ATOM__Int, 8 }, true },
                       BlockLengthCase { "Long64", BlockLengthOption { LV2_ATOM__Long, 8 }, true },
                       BlockLengthCase { "Long32", BlockLengthOption { LV2_ATOM__Long, 4 }, true },
                       BlockLengthCase { "Missing", std::nullopt, false },
                       BlockLengthCase { "IntOfTwoBytes", BlockLengthOption { LV2_ATOM__Int, 2 }, false },
                       BlockLengthCase { "URID", BlockLengthOption { LV2_ATOM__URID, 4 }, false }),
    [] (const auto& info) { return std::string (info.param.name); });
