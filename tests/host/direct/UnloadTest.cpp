// The built binaries loaded, run and unloaded by hosts of the tests' own, which dlclose them
// (JUCE's VST3 host keeps a module loaded until its own JUCE shuts down). Nothing of the
// plug-in's may outlive its JUCE to the unloading, whether its JUCE ever ran or not: any JUCE
// assertion the binary writes to the standard error stream fails the test.
#include <gtest/gtest.h>

#include "tests/host/direct/Lv2Host.h"
#include "tests/host/direct/Vst3Host.h"
#include "tests/support/StandardErrorWatch.h"

#include <dlfcn.h>
#include <fstream>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>
#include <string>
#include <vector>

namespace
{
/** Whether the binary at `path` is mapped into this process. */
bool isMapped (const std::string& path)
{
    std::ifstream maps ("/proc/self/maps");
    for (std::string line; std::getline (maps, line);)
        if (line.size() >= path.size() && line.compare (line.size() - path.size(), path.size(), path) == 0)
            return true;
    return false;
}

template <typename Host>
void loadRunAndUnload (const std::string& binary, Host&& makeHost)
{
    StandardErrorWatch standardError;
    {
        auto host = makeHost();
        ASSERT_TRUE (host->isLoaded());
        host->run (256, [] (auto&& runPlugin) { runPlugin(); });
    }
    EXPECT_FALSE (isMapped (binary)) << "the host did not unload the binary";
    EXPECT_EQ (standardError.finish(), std::vector<std::string>());
}
} // namespace

TEST (LoadAndUnload, Lv2InstantiatedRunDeletedAndUnloadedWithoutAJuceAssertion)
{
    loadRunAndUnload (BRIMBLECAST_LV2_BINARY,
                      [] { return std::make_unique<Lv2Host> (BRIMBLECAST_LV2_BUNDLE, BRIMBLECAST_LV2_URI, 48000.0, 512); });
}

TEST (LoadAndUnload, Vst3InstantiatedRunDeletedAndUnloadedWithoutAJuceAssertion)
{
    loadRunAndUnload (BRIMBLECAST_VST3_MODULE, [] { return std::make_unique<Vst3Host> (BRIMBLECAST_VST3_MODULE, 48000.0, 512); });
}

// A host that offers the URID map but not the options JUCE's LV2 client needs (as some do): the
// client refuses the instance before its JUCE ever starts, and the host unloads the binary.
TEST (LoadAndUnload, Lv2RefusedForAMissingFeatureThenUnloadedWithoutAJuceAssertion)
{
    StandardErrorWatch loading;
    void* library = dlopen (BRIMBLECAST_LV2_BINARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (library, nullptr) << dlerror();
    const auto entry = reinterpret_cast<const LV2_Descriptor* (*) (uint32_t)> (dlsym (library, "lv2_descriptor"));
    const auto* descriptor = entry != nullptr ? entry (0) : nullptr;
    EXPECT_EQ (loading.finish(), std::vector<std::string>());
    ASSERT_NE (descriptor, nullptr);

    std::vector<std::string> uris;
    LV2_URID_Map map { &uris, [] (LV2_URID_Map_Handle handle, const char* uri) {
                          auto& known = *static_cast<std::vector<std::string>*> (handle);
                          known.emplace_back (uri);
                          return (LV2_URID) known.size();
                      } };
    const LV2_Feature mapFeature { LV2_URID__map, &map };
    const LV2_Feature* features[] = { &mapFeature, nullptr };
    // The client says what the host lacks with an assertion of its own, which is not this test's.
    StandardErrorWatch refusing;
    EXPECT_EQ (descriptor->instantiate (descriptor, 48000.0, BRIMBLECAST_LV2_BUNDLE "/", features), nullptr);
    refusing.finish();

    StandardErrorWatch unloading;
    EXPECT_EQ (dlclose (library), 0);
    EXPECT_FALSE (isMapped (BRIMBLECAST_LV2_BINARY)) << "the binary stayed loaded";
    EXPECT_EQ (unloading.finish(), std::vector<std::string>());
}
