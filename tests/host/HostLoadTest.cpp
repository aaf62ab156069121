// Loads the built VST3 and LV2 binaries the way a DAW does, through JUCE's hosting classes.
#include <gtest/gtest.h>
#include "tests/host/HostedPlugin.h"

namespace
{
class HostedFormat : public ::testing::TestWithParam<HostedPlugin::Format> {};
}

TEST_P (HostedFormat, LoadsReportsItselfAndProcesses)
{
    auto instance = HostedPlugin::load (GetParam(), 48000.0, 512);
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "Brimblecast");
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
    EXPECT_FALSE (instance->acceptsMidi());

    instance->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (c, i, 0.25f * std::sin (0.01f * (float) i));
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostedFormat,
                          ::testing::Values (HostedPlugin::Format::vst3, HostedPlugin::Format::lv2),
                          [] (const auto& info) { return HostedPlugin::formatName (info.param).toStdString(); });

TEST_P (HostedFormat, ShowsTheNinetyEightParametersByName)
{
    auto instance = HostedPlugin::load (GetParam(), 48000.0, 512);
    ASSERT_NE (instance, nullptr);
    auto params = instance->getParameters();
    const bool lv2 = GetParam() == HostedPlugin::Format::lv2;
    // JUCE's LV2 wrapper also offers the host bypass as the standard "enabled" control port, which
    // JUCE's LV2 host lists as one more parameter, and that host lists parameters by name.
    if (lv2)
        params.removeIf ([] (auto* p) { return p->getName (100) == "Bypass"; });
    ASSERT_EQ (params.size(), 98);

    auto named = [&] (const juce::String& name) -> juce::AudioProcessorParameter* {
        for (auto* p : params)
            if (p->getName (100) == name)
                return p;
        return nullptr;
    };

    struct Case { int index; const char* name; };
    const Case cases[] = { { 0, "Power" }, { 1, "Host Bypass" }, { 12, "Trim Multiplier" }, { 13, "Power 1" },
                           { 60, "Filter 16" }, { 61, "Distortion Power" }, { 70, "Delay Damp Freq" },
                           { 97, "Sequencer Pre/Post Effects" } };
    for (const auto& c : cases)
    {
        ASSERT_NE (named (c.name), nullptr) << c.name;
        if (! lv2)
            EXPECT_EQ (params[c.index]->getName (100), c.name) << c.index;
    }

    // Every choice reads and picks by its own label in both formats: an LV2 host takes the
    // labels and their values from the description.
    struct Choice { const char* name; std::vector<const char*> labels; };
    const Choice choices[] = { { "Delay Time", { "1/4.", "1/4", "1/4t", "1/8.", "1/8", "1/8t", "1/16.", "1/16", "1/16t" } },
                               { "Volume 3", { "Low", "Lo-Mid", "Hi-Mid", "High" } },
                               { "Distortion Type", { "Dark", "Natural", "Bright" } } };
    for (const auto& choice : choices)
    {
        auto* p = named (choice.name);
        const auto last = (float) (choice.labels.size() - 1);
        for (size_t i = 0; i < choice.labels.size(); ++i)
        {
            EXPECT_EQ (p->getText ((float) i / last, 100), juce::String (choice.labels[i])) << choice.name;
            EXPECT_NEAR (p->getValueForText (choice.labels[i]), (float) i / last, 1.0e-6f) << choice.labels[i];
        }
    }

    // Other value texts come from the plug-in: a frequency in kHz, a percentage. An LV2 host
    // makes those from the port description, so only VST3 shows the plug-in's.
    if (lv2)
        return;
    for (auto [name, text] : { std::pair { "Delay Damp Freq", "5.0 kHz" }, { "Delay Feedback", "25 %" } })
    {
        auto* p = named (name);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), text) << name;
    }
}
