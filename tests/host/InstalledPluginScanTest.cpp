// The installed plug-in, found the way a DAW finds it: a scan of each format's default folders,
// whose "~" means HOME. CTest runs these after installing into a fresh home in the build tree,
// with HOME pointing there.
#include <gtest/gtest.h>
#include "tests/host/HostedPlugin.h"

#include <pwd.h>
#include <unistd.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

// Outside CTest HOME is the user's own, and what is installed there is not this build.
bool homeIsTheUsersOwn()
{
    const auto* account = getpwuid (getuid());
    return account != nullptr && home() == juce::File (account->pw_dir);
}

class InstalledPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (homeIsTheUsersOwn())
            GTEST_SKIP() << "needs the fresh home that CTest installs into first";
    }
};

void expectLoadsAndProcesses (juce::AudioPluginFormat& format, const juce::String& identifier)
{
    auto instance = HostedPlugin::instantiate (format, identifier, sampleRate, blockSize);
    ASSERT_NE (instance, nullptr) << identifier;
    EXPECT_EQ (instance->getName(), "Brimblecast");

    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, 0.5f * std::sin (0.02f * (float) i));
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);
    instance->releaseResources();

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << c << ", " << i;
}
} // namespace

TEST_F (InstalledPlugin, VST3IsFoundByAScanOfTheDefaultFolders)
{
    juce::VST3PluginFormat format;
    const auto found = format.searchPathsForPlugins (format.getDefaultLocationsToSearch(), true, false);
    const auto installed = home().getChildFile (".vst3/Brimblecast.vst3").getFullPathName();
    ASSERT_TRUE (found.contains (installed)) << "scan found:\n" << found.joinIntoString ("\n");
    expectLoadsAndProcesses (format, installed);
}

TEST_F (InstalledPlugin, LV2IsFoundByAScanOfTheDefaultFolders)
{
    // The LV2 host finds plug-ins by URI, not by path: the bundle must be in ~/.lv2 and nowhere
    // else on the default path, or finding the URI would prove nothing about the install.
    juce::LV2PluginFormat format;
    const auto locations = format.getDefaultLocationsToSearch();
    const auto userFolder = home().getChildFile (".lv2");
    for (int i = 0; i < locations.getNumPaths(); ++i)
        if (locations[i] != userFolder)
            ASSERT_FALSE (locations[i].getChildFile ("Brimblecast.lv2").exists()) << locations[i].getFullPathName();
    ASSERT_TRUE (userFolder.getChildFile ("Brimblecast.lv2").isDirectory());

    const auto found = format.searchPathsForPlugins (locations, true, false);
    ASSERT_TRUE (found.contains (BRIMBLECAST_LV2_URI)) << "scan found:\n" << found.joinIntoString ("\n");
    expectLoadsAndProcesses (format, BRIMBLECAST_LV2_URI);
}
