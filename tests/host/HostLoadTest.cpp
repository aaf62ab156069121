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
