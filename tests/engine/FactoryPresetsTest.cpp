// The factory presets the build writes: every setting is a legal value, and each file loads back
// as the defaults with exactly its settings on top.
#include "tests/framework/presets/PresetTestSupport.h"
#include "tools/factory-presets/FactoryPresets.h"

#include <map>

using FactoryPresets = PresetFixture;

namespace
{
/** A host parameter holds its value in normalised form, which may round the plain value a little. */
void expectValue (float actual, float expected, const juce::String& what)
{
    EXPECT_NEAR (actual, expected, 1.0e-5f * std::max (1.0f, std::abs (expected))) << what;
}
} // namespace

TEST_F (FactoryPresets, LoadAsTheDefaultsWithTheirSettings)
{
    // Made before anything is in the root, so each maker starts at the defaults.
    std::vector<std::pair<factory::FactoryPreset, juce::MemoryBlock>> made;

    for (const auto& preset : factory::factoryPresets())
    {
        QuendrilAudioProcessor maker;
        made.emplace_back (preset, factory::stateOf (maker, preset));

        for (const auto& [id, value] : preset.settings)
            expectValue (maker.getParameterManager().getValue (id), value, preset.name + " " + id);
    }

    for (const auto& [preset, state] : made)
        writePreset ("Factory/" + preset.name + ".qzp", state);

    restartProcessor();
    ASSERT_EQ (currentName(), "Default Preset") << "loaded at construction";

    for (const auto& [preset, state] : made)
    {
        ASSERT_TRUE (library().loadPreset ({ presetRoot.file ("Factory/" + preset.name + ".qzp"), "Factory" }));

        std::map<juce::String, float> expected;
        for (const auto& [id, declaration] : params().declarations)
            expected[id] = declaration.defaultValue;
        for (const auto& [id, value] : preset.settings)
            expected[id] = value;

        for (const auto& [id, value] : expected)
            expectValue (params().getValue (id), value, preset.name + " " + id);
    }
}
