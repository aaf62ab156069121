#pragma once
// A minimal processor that hosts a parameter registry the way the plug-in does, and a persistent
// "audio" thread to run blocks on. Shared by the registry's tests and its benchmark.

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/parameters/ParameterManager.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace registry_test
{
using quendril::ParameterManager;
using ParamData = ParameterManager::ParamData;
using LinkInfo = ParameterManager::LinkInfo;

/** Declarations live in a deque, which never moves them, declared before the registry so they
    outlive it, as in the real processor. */
class RegistryHost : public juce::AudioProcessor
{
public:
    RegistryHost() : AudioProcessor (BusesProperties()) {}

    ParamData& declare (const juce::String& id, int type, float defaultValue = 0.0f)
    {
        auto& d = declarations.emplace_back();
        d.id = id;
        d.name = id;
        d.type = type;
        d.defaultValue = defaultValue;
        d.valueCallback = [this, id] (float v) { callbacks.push_back ({ id, v }); };
        return d;
    }

    ParamData& declareFloat (const juce::String& id, float start, float end, float defaultValue = 0.0f)
    {
        auto& d = declare (id, ParamData::Float, defaultValue);
        d.range = { start, end };
        return d;
    }

    void registerAll (const juce::String& stateType = "Test_state")
    {
        juce::Array<ParamData> list;

        for (auto& d : declarations)
            list.add (d);

        registry.registerParameters (list, *this, stateType);
    }

    int callbackCount (const juce::String& id) const
    {
        return (int) std::count_if (callbacks.begin(), callbacks.end(), [&] (auto& c) { return c.id == id; });
    }

    struct Callback { juce::String id; float value; };

    std::deque<ParamData> declarations;
    std::vector<Callback> callbacks; // written by value callbacks, on the audio thread
    ParameterManager registry;

    const juce::String getName() const override { return "RegistryHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

/** One thread that stays alive, so every block runs on the same "audio thread". */
class AudioThread
{
public:
    AudioThread() : worker ([this] { loop(); }) {}

    ~AudioThread()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
        }
        wake.notify_all();
        worker.join();
    }

    /** Runs `task` on the audio thread and waits for it. */
    void run (std::function<void()> task)
    {
        std::unique_lock<std::mutex> lock (mutex);
        pending = std::move (task);
        wake.notify_all();
        wake.wait (lock, [this] { return pending == nullptr; });
    }

    std::thread::id id() const { return worker.get_id(); }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock (mutex);

        for (;;)
        {
            wake.wait (lock, [this] { return stopping || pending != nullptr; });

            if (pending == nullptr)
                return;

            pending();
            pending = nullptr;
            wake.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> pending;
    bool stopping = false;
    std::thread worker;
};

} // namespace registry_test
