// Renders fixed input through fixed states and compares every output sample, bit for bit, with the
// renders recorded in reference/chain_renders.txt. Speed work on the chain must keep these renders
// identical. The C library picks its sine and logarithm for the processor it runs on, and the
// variants for processors with and without fused multiply-add round differently, so the file holds
// a render of each; a scenario matches when it equals either. A change that is meant to alter the
// sound records both anew (the writer appends):
//     rm tests/plugin/reference/chain_renders.txt
//     export BRIMBLECAST_WRITE_REFERENCE=tests/plugin/reference/chain_renders.txt
//     build/tests/brimblecast_tests --gtest_filter='ReferenceRender*'
//     GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4,-AVX build/tests/brimblecast_tests --gtest_filter='ReferenceRender*'
#include "ProcessorFixture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace
{
constexpr int renderBlocks = 48;
constexpr int blockSize = 512;

struct Change
{
    int atBlock;
    const char* id;
    float value;
};

struct Scenario
{
    const char* name;
    std::vector<Change> changes; // block 0 changes are applied before the first block
    float inputLevel = 0.5f;
};

const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> list = {
        { "every_section_on_pre",
          { { 0, "master_limiter", 1.0f },
            { 12, "distortion_type", 2.0f },
            { 16, "reverb_size", 90.0f },
            { 20, "distortion_drive", 80.0f },
            { 24, "delay_feedback", 70.0f },
            { 28, "reverb_width", 30.0f },
            { 32, "filter_locut_freq", 400.0f },
            { 36, "distortion_type", 0.0f } } },
        { "every_section_on_post",
          { { 0, "pre_post_sequencer", 1.0f },
            { 0, "master_limiter", 1.0f },
            { 0, "distortion_drive", 100.0f },
            { 0, "distortion_mix_lock", 0.0f },
            { 0, "reverb_mix", 70.0f },
            { 0, "filter_hicut_freq", 3000.0f },
            { 0, "filter_hicut_slope", 1.0f },
            { 0, "master_width", 40.0f },
            { 0, "master_mix", 80.0f },
            { 16, "reverb_time", 0.4f },
            { 24, "distortion_power", 0.0f },
            { 30, "reverb_power", 0.0f },
            { 36, "delay_power", 0.0f },
            { 40, "distortion_power", 1.0f } },
          1.5f },
        { "sections_off_then_on",
          { { 0, "distortion_power", 0.0f },
            { 0, "delay_power", 0.0f },
            { 0, "reverb_power", 0.0f },
            { 0, "filter_power", 0.0f },
            { 10, "reverb_power", 1.0f },
            { 14, "distortion_power", 1.0f },
            { 14, "distortion_type", 0.0f },
            { 18, "delay_power", 1.0f },
            { 22, "filter_power", 1.0f },
            { 26, "rhythm_skew", 60.0f },
            { 30, "rhythm_trim", 40.0f } } },
    };
    return list;
}

std::uint64_t fnv1a (const float* samples, int count, std::uint64_t hash = 14695981039346656037ull)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof bits);
        for (int byte = 0; byte < 4; ++byte)
        {
            hash ^= (bits >> (8 * byte)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

/** One hash per block and channel, written as hexadecimal text. */
std::vector<std::string> renderScenario (const Scenario& scenario)
{
    ProcessorFixture fixture (48000.0, blockSize);
    std::mt19937 noise (7);
    std::uniform_real_distribution<float> spread (-1.0f, 1.0f);
    std::vector<float> input ((size_t) renderBlocks * blockSize * 2);
    for (size_t i = 0; i < input.size(); ++i)
    {
        const double t = (double) (i / 2);
        const float tone = (float) std::sin (0.031 * t + (double) (i % 2));
        input[i] = scenario.inputLevel * (0.6f * tone + 0.4f * spread (noise));
    }

    std::vector<std::string> hashes;
    for (int block = 0; block < renderBlocks; ++block)
    {
        for (const auto& change : scenario.changes)
            if (change.atBlock == block)
                fixture.set (change.id, change.value);

        const auto out = fixture.render (blockSize, [&] (int c, int i) { return input[(size_t) (2 * i + c)]; });
        for (int c = 0; c < 2; ++c)
        {
            std::ostringstream text;
            text << std::hex << fnv1a (out.getReadPointer (c), blockSize);
            hashes.push_back (text.str());
        }
    }
    return hashes;
}

std::string referencePath()
{
    // Next to this file. The build names the folder: a compiler cache may shorten __FILE__.
    return std::string (BRIMBLECAST_PLUGIN_TEST_DIR) + "/reference/chain_renders.txt";
}

/** Each scenario's recorded renders: one list of block hashes per line that names it. */
std::multimap<std::string, std::vector<std::string>> readReference (const std::string& path)
{
    std::multimap<std::string, std::vector<std::string>> recorded;
    std::ifstream file (path);
    std::string line;
    while (std::getline (file, line))
    {
        std::istringstream words (line);
        std::string name, hash;
        std::vector<std::string> hashes;
        words >> name;
        while (words >> hash)
            hashes.push_back (hash);
        if (! name.empty())
            recorded.emplace (name, hashes);
    }
    return recorded;
}
} // namespace

TEST (ReferenceRender, EveryScenarioMatchesTheRecordedRenderSampleForSample)
{
    if (const char* target = std::getenv ("BRIMBLECAST_WRITE_REFERENCE"))
    {
        std::ofstream file (target, std::ios::app);
        for (const auto& scenario : scenarios())
        {
            file << scenario.name;
            for (const auto& hash : renderScenario (scenario))
                file << ' ' << hash;
            file << '\n';
        }
        GTEST_SKIP() << "recorded the renders in " << target;
    }

    const auto recorded = readReference (referencePath());
    ASSERT_FALSE (recorded.empty()) << "no recorded renders in " << referencePath();

    for (const auto& scenario : scenarios())
    {
        SCOPED_TRACE (scenario.name);
        const auto [first, last] = recorded.equal_range (scenario.name);
        ASSERT_NE (first, last) << "nothing recorded";
        const auto hashes = renderScenario (scenario);

        // Against each recording: where the render first departs from it, if it does.
        std::string departures;
        bool matched = false;
        for (auto it = first; it != last && ! matched; ++it)
        {
            const auto& recordedHashes = it->second;
            size_t i = 0;
            while (i < hashes.size() && i < recordedHashes.size() && hashes[i] == recordedHashes[i])
                ++i;
            matched = i == hashes.size() && i == recordedHashes.size();
            if (! matched)
                departures += " block " + std::to_string (i / 2) + " channel " + std::to_string (i % 2) + ";";
        }
        EXPECT_TRUE (matched) << "first differences from the recordings:" << departures;
    }
}
