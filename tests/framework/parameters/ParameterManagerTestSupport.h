#pragma once
// What the registry's tests share: the hosting processor, listeners that record what they
// hear, and serialised states.

#include <gtest/gtest.h>

#include "tests/framework/parameters/RegistryHost.h"

namespace registry_test
{
/** The value the latest value callback of `id` received. */
inline float lastCallbackValue (const RegistryHost& host, const juce::String& id)
{
    for (auto c = host.callbacks.rbegin(); c != host.callbacks.rend(); ++c)
        if (c->id == id)
            return c->value;

    ADD_FAILURE() << "no callback for " << id;
    return 0.0f;
}

struct HeardChange
{
    juce::String id;
    float value;
    std::thread::id thread;
};

class RecordingListener : public ParameterManager::Listener
{
public:
    void parameterChanged (const juce::String& id, float value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        heard.push_back ({ id, value, std::this_thread::get_id() });

        if (onChange)
            onChange();
    }

    std::vector<HeardChange> changes() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return heard;
    }

    int countOn (std::thread::id thread) const
    {
        const auto all = changes();
        return (int) std::count_if (all.begin(), all.end(), [&] (auto& c) { return c.thread == thread; });
    }

    std::function<void()> onChange;

private:
    mutable std::mutex mutex;
    std::vector<HeardChange> heard;
};

/** Serialises a tree the way a saved state or a preset file holds it. */
inline juce::MemoryBlock toBytes (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    tree.writeToStream (out);
    out.flush();
    return block;
}
} // namespace registry_test
