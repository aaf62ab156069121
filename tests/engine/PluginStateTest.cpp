// The state blob the host saves with its project: round trips, bad bytes, and who may write it.
#include "tests/engine/ProcessorFixture.h"

#include <random>
#include <thread>

namespace
{
// Wraps getStateInformation so each call yields a fresh block holding one complete save.
juce::MemoryBlock saveState (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

/** A value inside the parameter's range that differs from its default. */
float nonDefaultValue (const quendril::ParameterManager::ParamData& d, int salt)
{
    // A choice is declared on 0..1 with its default as an index: limited before converting.
    const auto def = d.range.convertTo0to1 (d.range.getRange().clipValue (d.defaultValue));
    // The default in 0..1, shifted by 0.37 plus 0.011 per salt step (at most 0.132), then wrapped
    // into [0, 1). For example, a default of 0.5 with salt 2 gives 0.892.
    const auto norm = std::fmod (def + 0.37f + 0.011f * (float) (salt % 13), 1.0f);
    // Snapped so the value is one the range can hold, and a restore can reproduce it exactly.
    return d.range.snapToLegalValue (d.range.convertFrom0to1 (norm));
}

void setEveryParameterAwayFromItsDefault (quendril::ParameterManager& params)
{
    // A different salt per declaration keeps parameters from all landing at the same offset.
    int salt = 0;
    for (auto& [id, d] : params.declarations)
    {
        auto value = nonDefaultValue (d, salt++);
        // Bools are flipped outright, because the shifted value could snap back onto the default.
        if (d.type == quendril::ParameterManager::ParamData::Bool)
            value = d.defaultValue > 0.5f ? 0.0f : 1.0f;
        params.setValue (id, value);
    }
}
} // namespace

// A full round trip: every declared value, including the hidden rhythm_reset, a custom tree
// property and a preset child must survive. Saving the restored processor must produce the
// original bytes.
TEST (PluginState, RoundTripRestoresEverythingAndSavesTheSameBytes)
{
    ProcessorFixture source;
    auto& params = source.params();
    setEveryParameterAwayFromItsDefault (params);
    params.setValue ("rhythm_reset", 1.0f);
    {
        // The tree is written under the manager's state lock, the same lock the concurrent test
        // below takes for its writes.
        const juce::ScopedLock lock (params.getStateLock());
        auto& state = params.valueTreeState->state;
        state.setProperty ("scale_fac_id", 1.25, nullptr);
        juce::ValueTree preset ("Curr_Preset");
        preset.setProperty ("Curr_File", "/nowhere/Lead.qzp", nullptr);
        preset.setProperty ("Curr_Cat", "User", nullptr);
        state.appendChild (preset, nullptr);
    }
    const auto blob = saveState (*source.processor);
    // Two saves in a row must match byte for byte, so saving must not change what the next save
    // writes.
    EXPECT_EQ (saveState (*source.processor), blob) << "two saves in a row differ";

    ProcessorFixture restored;
    restored.processor->setStateInformation (blob.getData(), (int) blob.getSize());

    for (auto& [id, d] : params.declarations)
        EXPECT_EQ (restored.params().getValue (id), params.getValue (id)) << id;
    const auto& state = restored.params().valueTreeState->state;
    EXPECT_EQ ((double) state.getProperty ("scale_fac_id"), 1.25);
    EXPECT_EQ (state.getChildWithName ("Curr_Preset").getProperty ("Curr_File").toString(), "/nowhere/Lead.qzp");
    EXPECT_EQ (saveState (*restored.processor), blob);
}

// Saving must not add children to the live tree each time. The hidden parameter is kept as a
// hidden_param child naming rhythm_reset.
TEST (PluginState, SavingLeavesTheLiveTreeAlone)
{
    QuendrilAudioProcessor p;
    auto& state = p.getParameterManager().valueTreeState->state;
    saveState (p);
    const auto children = state.getNumChildren();
    saveState (p);
    EXPECT_EQ (state.getNumChildren(), children);
    EXPECT_EQ (state.getChildWithName ("hidden_param").getProperty ("param_name").toString(), "rhythm_reset");
}

// A restore that turns power off must show in the very next rendered block. From sample 1680 on,
// the output must equal the input exactly; earlier samples are left unchecked.
TEST (PluginState, RestoredPowerOffReachesTheChainAtTheNextBlock)
{
    ProcessorFixture f;
    f.isolate();
    f.set ("input_gain", 6.0f);
    f.render (8192, sineInput);

    juce::MemoryBlock off;
    {
        // Scoped so the second processor is gone before its blob is restored into the first.
        ProcessorFixture other;
        other.set ("power", 0.0f);
        off = saveState (*other.processor);
    }
    f.processor->setStateInformation (off.getData(), (int) off.getSize());
    EXPECT_EQ (f.params().getValue ("power"), 0.0f);

    // The input generator is indexed from the total rendered so far, so the comparison reads the
    // same input samples that were fed.
    const auto start = f.renderedSamples;
    const auto out = f.render (2048, sineInput);
    for (int i = 1680; i < 2048; ++i)
        ASSERT_EQ (out.getSample (0, i), sineInput (0, start + i)) << i;
}

// Bytes that are not one whole tree must change nothing. The cases are: empty input, short junk,
// plain text, truncations at 1, 10, half and all-but-one bytes, and the full blob plus a trailing
// zero. Then come 200 random blobs of 0..299 bytes and 300 single-byte flips.
TEST (PluginState, BytesThatAreNotOneWholeTreeChangeNothing)
{
    ProcessorFixture f;
    f.set ("delay_feedback", 70.0f);
    const auto before = saveState (*f.processor);

    std::vector<std::vector<char>> cases;
    cases.push_back ({});
    cases.push_back ({ 0, 'x', 'y' });
    cases.push_back ({ 'h', 'e', 'l', 'l', 'o', ' ', 't', 'e', 'x', 't', '\n' });
    const auto* bytes = static_cast<const char*> (before.getData());
    for (size_t cut : { (size_t) 1, (size_t) 10, before.getSize() / 2, before.getSize() - 1 })
        cases.emplace_back (bytes, bytes + cut);
    {
        std::vector<char> trailing (bytes, bytes + before.getSize());
        trailing.push_back (0);
        cases.push_back (trailing);
    }

    // A fixed seed makes the random cases, and so a reported case number, the same on every run.
    std::mt19937 random (1234);
    for (int n = 0; n < 200; ++n)
    {
        std::vector<char> junk ((size_t) (random() % 300));
        for (auto& b : junk)
            b = (char) random();
        cases.push_back (junk);
    }
    for (int n = 0; n < 300; ++n) // single-byte corruptions of a real blob
    {
        std::vector<char> flipped (bytes, bytes + before.getSize());
        // XOR with 1..255 is never 0, so every flip really changes its byte.
        flipped[random() % flipped.size()] ^= (char) (1 + random() % 255);
        cases.push_back (flipped);
    }

    for (size_t n = 0; n < cases.size(); ++n)
    {
        const auto& c = cases[n];
        f.processor->setStateInformation (c.data(), (int) c.size());
        // A block is rendered between restore and save, so the comparison covers the state after
        // processing, not only right after setStateInformation.
        f.renderSilence (64);
        const auto after = saveState (*f.processor);
        if (after != before)
        {
            // A corruption may still spell a complete, well-formed tree: then it is a legal state.
            // Everything else must leave the state exactly as it was.
            ASSERT_TRUE (n >= cases.size() - 300) << "case " << n << " changed the state";
            // The original state is put back so every later case is again compared against the
            // same before.
            f.processor->setStateInformation (before.getData(), (int) before.getSize());
        }
    }
}

// loadPresetState keeps the current power and host_bypass, while a host restore of the same blob
// sets both from the blob.
TEST (PluginState, PresetLoadKeepsPowerAndBypassHostRestoreSetsThem)
{
    ProcessorFixture f;
    const auto onBlob = saveState (*f.processor);

    f.set ("power", 0.0f);
    f.set ("host_bypass", 1.0f);
    f.renderSilence (64);

    f.params().loadPresetState (onBlob.getData(), (int) onBlob.getSize());
    EXPECT_EQ (f.params().getValue ("power"), 0.0f);
    EXPECT_EQ (f.params().getValue ("host_bypass"), 1.0f);

    f.processor->setStateInformation (onBlob.getData(), (int) onBlob.getSize());
    EXPECT_EQ (f.params().getValue ("power"), 1.0f);
    EXPECT_EQ (f.params().getValue ("host_bypass"), 0.0f);
}

// A second thread saves in a loop while this thread writes the tree 300 times under the state
// lock. The last write, 1.0 + 299 × 0.001 = 1.299, must be the value left.
TEST (PluginState, SavingOnAHostThreadWhileTheMessageThreadWritesTheTree)
{
    QuendrilAudioProcessor p;
    auto& params = p.getParameterManager();
    std::atomic<bool> stop { false };

    std::thread saver ([&] {
        while (! stop)
            saveState (p);
    });
    for (int i = 0; i < 300; ++i)
    {
        const juce::ScopedLock lock (params.getStateLock());
        params.valueTreeState->state.setProperty ("scale_fac_id", 1.0 + i * 0.001, nullptr);
    }
    stop = true;
    saver.join();
    EXPECT_NEAR ((double) params.valueTreeState->state.getProperty ("scale_fac_id"), 1.299, 1e-9);
}

// Fifty restores on another thread run while this thread renders 256-sample blocks. Every
// left-channel sample must stay finite, and the loop ends once the restoring thread sets stop.
TEST (PluginState, RestoringOnAHostThreadWhileProcessing)
{
    ProcessorFixture f;
    const auto blob = saveState (*f.processor);
    std::atomic<bool> stop { false };

    std::thread host ([&] {
        for (int i = 0; i < 50; ++i)
            f.processor->setStateInformation (blob.getData(), (int) blob.getSize());
        stop = true;
    });
    while (! stop)
    {
        const auto out = f.render (256, sineInput);
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (0, i)));
    }
    host.join();
}
