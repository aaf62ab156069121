// Renders fixed input through fixed states and compares every output sample with the renders
// recorded in reference/chain_renders.gz. Speed work on the chain must keep these renders: each
// sample may differ from the recorded one by rounding only, at most -120 dB of the block's peak
// over both channels (the reverb's and the master's width mix the channels, so rounding in one
// channel scales with the louder of the two). That keeps one recording valid on machines
// whose C library rounds its sine or logarithm differently, while any audible change fails.
//
// The file is a gzip stream; for each scenario it holds its name (UTF-8, zero-terminated), the
// number of blocks, channels and samples per block (32-bit little-endian integers), then the
// samples block by block, channel by channel, as 32-bit little-endian floats.
//
// A change that is meant to alter the sound records the renders anew (the writer replaces the file):
//     export BRIMBLECAST_WRITE_REFERENCE=tests/engine/reference/chain_renders.gz
//     build/tests/brimblecast_tests --gtest_filter='ReferenceRender*'
#include "ProcessorFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <map>
#include <random>
#include <sstream>
#include <utility>

namespace
{
constexpr int renderBlocks = 48;
constexpr int blockSize = 512;
constexpr int renderChannels = 2;
constexpr float toleranceDecibels = -120.0f;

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

/** A scenario's output: `blocks` blocks, each holding `channels` runs of `blockLength` samples. */
struct Render
{
    int blocks = 0;
    int channels = 0;
    int blockLength = 0;
    std::vector<float> samples;

    const float* block (int b, int c) const { return samples.data() + ((size_t) b * (size_t) channels + (size_t) c) * (size_t) blockLength; }
    float* block (int b, int c) { return const_cast<float*> (std::as_const (*this).block (b, c)); }
};

/** The largest magnitude in block `b` over every channel: what the tolerance is measured against. */
float blockPeak (const Render& render, int b)
{
    float peak = 0.0f;
    for (int c = 0; c < render.channels; ++c)
        for (int i = 0; i < render.blockLength; ++i)
            peak = std::max (peak, std::abs (render.block (b, c)[i]));
    return peak;
}

Render renderScenario (const Scenario& scenario)
{
    ProcessorFixture fixture (48000.0, blockSize);
    std::mt19937 noise (7);
    std::uniform_real_distribution<float> spread (-1.0f, 1.0f);
    std::vector<float> input ((size_t) renderBlocks * blockSize * renderChannels);
    for (size_t i = 0; i < input.size(); ++i)
    {
        const double t = (double) (i / 2);
        const float tone = (float) std::sin (0.031 * t + (double) (i % 2));
        input[i] = scenario.inputLevel * (0.6f * tone + 0.4f * spread (noise));
    }

    Render render { renderBlocks, renderChannels, blockSize, {} };
    render.samples.resize ((size_t) renderBlocks * renderChannels * blockSize);
    for (int block = 0; block < renderBlocks; ++block)
    {
        for (const auto& change : scenario.changes)
            if (change.atBlock == block)
                fixture.set (change.id, change.value);

        const auto out = fixture.render (blockSize, [&] (int c, int i) { return input[(size_t) (2 * i + c)]; });
        for (int c = 0; c < renderChannels; ++c)
            std::copy_n (out.getReadPointer (c), blockSize, render.block (block, c));
    }
    return render;
}

std::string referencePath()
{
    // Next to this file. The build names the folder: a compiler cache may shorten __FILE__.
    return std::string (BRIMBLECAST_PLUGIN_TEST_DIR) + "/reference/chain_renders.gz";
}

void writeReference (const juce::File& target, const std::vector<std::pair<std::string, Render>>& renders)
{
    target.deleteFile();
    juce::FileOutputStream file (target);
    ASSERT_TRUE (file.openedOk()) << "cannot write " << target.getFullPathName();
    juce::GZIPCompressorOutputStream zipped (file, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);
    for (const auto& [name, render] : renders)
    {
        zipped.writeString (juce::String (name));
        zipped.writeInt (render.blocks);
        zipped.writeInt (render.channels);
        zipped.writeInt (render.blockLength);
        for (const float sample : render.samples)
            zipped.writeFloat (sample);
    }
}

/** The recorded renders by scenario name; empty if the file is missing, damaged or truncated. */
std::map<std::string, Render> readReference (const juce::File& source)
{
    constexpr int mostBytes = 64 << 20;
    constexpr int mostSamples = 1 << 24;
    juce::MemoryBlock bytes;
    {
        juce::FileInputStream file (source);
        if (! file.openedOk())
            return {};
        juce::GZIPDecompressorInputStream unzipped (&file, false, juce::GZIPDecompressorInputStream::gzipFormat);
        unzipped.readIntoMemoryBlock (bytes, (ssize_t) mostBytes);
    }

    juce::MemoryInputStream in (bytes, false);
    std::map<std::string, Render> recorded;
    while (! in.isExhausted())
    {
        Render render;
        const auto name = in.readString().toStdString();
        if (in.getNumBytesRemaining() < 12)
            return {};
        render.blocks = in.readInt();
        render.channels = in.readInt();
        render.blockLength = in.readInt();
        const bool sizesSound = render.blocks > 0 && render.channels > 0 && render.blockLength > 0
                             && (juce::int64) render.blocks * render.channels * render.blockLength <= mostSamples;
        if (name.empty() || ! sizesSound)
            return {};
        render.samples.resize ((size_t) render.blocks * (size_t) render.channels * (size_t) render.blockLength);
        if (in.getNumBytesRemaining() < (juce::int64) (render.samples.size() * sizeof (float)))
            return {};
        for (auto& sample : render.samples)
            sample = in.readFloat();
        recorded[name] = std::move (render);
    }
    return recorded;
}

/** Where a render departs from its recording by more than rounding; empty when it does not. */
std::string departures (const Render& recorded, const Render& rendered)
{
    if (rendered.blocks != recorded.blocks || rendered.channels != recorded.channels
        || rendered.blockLength != recorded.blockLength)
        return "the recording holds " + std::to_string (recorded.blocks) + " blocks of " + std::to_string (recorded.channels)
             + " x " + std::to_string (recorded.blockLength) + " samples, the render "
             + std::to_string (rendered.blocks) + " of " + std::to_string (rendered.channels) + " x "
             + std::to_string (rendered.blockLength);

    const float toleranceGain = std::pow (10.0f, toleranceDecibels / 20.0f);
    std::ostringstream report;
    report << std::setprecision (9);
    int count = 0;
    double worst = -HUGE_VAL;
    for (int b = 0; b < recorded.blocks; ++b)
    {
        const float peak = blockPeak (recorded, b);

        for (int c = 0; c < recorded.channels; ++c)
            for (int i = 0; i < recorded.blockLength; ++i)
            {
                const float expected = recorded.block (b, c)[i], actual = rendered.block (b, c)[i];
                const double difference = std::abs ((double) actual - (double) expected);
                if (difference <= (double) (peak * toleranceGain))
                    continue; // a NaN fails this test and is reported

                const double decibels = 20.0 * std::log10 (difference / (double) peak); // +inf on a silent block
                if (count++ == 0)
                    report << "first at block " << b << " channel " << c << " sample " << i << ": " << actual
                           << " instead of " << expected << ", " << decibels << " dB of the block's peak " << peak;
                if (! std::isnan (worst) && ! (decibels <= worst))
                    worst = decibels; // a NaN stays the worst
            }
    }
    if (count > 0)
        report << "; " << count << " samples beyond " << toleranceDecibels << " dB, the worst at " << worst << " dB";
    return report.str();
}
} // namespace

TEST (ReferenceRender, EveryScenarioMatchesTheRecordedRenderWithinRounding)
{
    if (const char* target = std::getenv ("BRIMBLECAST_WRITE_REFERENCE"))
    {
        std::vector<std::pair<std::string, Render>> renders;
        for (const auto& scenario : scenarios())
            renders.emplace_back (scenario.name, renderScenario (scenario));
        writeReference (juce::File::getCurrentWorkingDirectory().getChildFile (target), renders);
        GTEST_SKIP() << "recorded the renders in " << target;
    }

    const auto recorded = readReference (juce::File (referencePath()));
    ASSERT_FALSE (recorded.empty()) << "no readable recording in " << referencePath();

    for (const auto& scenario : scenarios())
    {
        const auto found = recorded.find (scenario.name);
        if (found == recorded.end())
        {
            ADD_FAILURE() << scenario.name << ": nothing recorded";
            continue;
        }
        const auto report = departures (found->second, renderScenario (scenario));
        EXPECT_TRUE (report.empty()) << scenario.name << ": " << report;
    }
}

// The tolerance itself, on the recording: rounding passes, a change far below hearing does not.
TEST (ReferenceRender, ToleranceLetsRoundingThroughAndCatchesTheSmallestAudibleChange)
{
    const auto recorded = readReference (juce::File (referencePath()));
    ASSERT_FALSE (recorded.empty()) << "no readable recording in " << referencePath();
    const Render& original = recorded.begin()->second;

    struct Case
    {
        const char* what;
        std::function<void (Render&)> change;
        bool passes;
    };
    const std::vector<Case> cases = {
        { "a few float steps on every sample",
          [] (Render& r) {
              for (auto& s : r.samples)
                  s = std::nextafter (std::nextafter (std::nextafter (s, 1.0f), 1.0f), 1.0f);
          },
          true },
        { "errors of -125 dB of each block's peak",
          [] (Render& r) {
              for (int b = 0; b < r.blocks; ++b)
              {
                  const float step = 5.6e-7f * blockPeak (r, b);
                  for (int c = 0; c < r.channels; ++c)
                      for (int i = 0; i < r.blockLength; ++i)
                          r.block (b, c)[i] += (i + c) % 2 == 0 ? step : -step;
              }
          },
          true },
        { "a gain of 0.001 dB", [] (Render& r) { for (auto& s : r.samples) s *= 1.000115f; }, false },
        { "one sample moved by -110 dB of its block's peak",
          [] (Render& r) { r.block (7, 1)[300] += 3.2e-6f * blockPeak (r, 7); },
          false },
        { "one NaN", [] (Render& r) { r.block (3, 0)[5] = std::nanf (""); }, false },
        { "one block missing", [] (Render& r) { r.samples.resize (r.samples.size() - (size_t) (r.channels * r.blockLength)); --r.blocks; }, false },
    };
    for (const auto& c : cases)
    {
        Render changed = original;
        c.change (changed);
        EXPECT_EQ (departures (original, changed).empty(), c.passes) << c.what << ": " << departures (original, changed);
    }
}
