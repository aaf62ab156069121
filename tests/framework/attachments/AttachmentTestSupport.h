#pragma once
// A small registry with one parameter of each kind the controls bind to, a host-side record of
// every parameter change and gesture, and an audio thread to change parameters from.

#include "tests/support/GuiTestSupport.h"
#include "tests/framework/parameters/RegistryHost.h"

#include <mutex>
#include <string>

namespace attachment_test
{
using registry_test::AudioThread;
using registry_test::ParamData;
using registry_test::RegistryHost;

/** What the host hears, as one letter per event: B gesture begin, S value set, E gesture end. */
class HostRecord : public juce::AudioProcessorListener
{
public:
    std::string events() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return heard;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        heard.clear();
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { add ('S'); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { add ('B'); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { add ('E'); }

private:
    void add (char event)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        heard += event;
    }

    mutable std::mutex mutex;
    std::string heard;
};

class AttachmentTest : public ::testing::Test
{
protected:
    AttachmentTest()
    {
        host.declareFloat ("gain", -48.0f, 48.0f, -6.0f).label = " dB";
        host.declareFloat ("amount", 0.0f, 1.0f);
        auto& level = host.declare ("level", ParamData::Choice, 1.0f);
        level.choices = { "Low", "Lo-Mid", "Hi-Mid", "High" };
        level.range = { 0.0f, 3.0f };
        host.declare ("power", ParamData::Bool, 1.0f);
        host.registerAll();
        host.addListener (&record);
    }

    ~AttachmentTest() override { host.removeListener (&record); }

    /** From now on `audio` is the thread the registry treats as the audio thread. */
    void markAudioThread()
    {
        audio.run ([this] { registry.applyPendingUpdates(); });
    }

    /** Runs the message loop until `done` holds, or gives up after a second. */
    template <typename Predicate>
    static bool runLoopUntil (Predicate done)
    {
        for (int turn = 0; turn < 200 && ! done(); ++turn)
            guitest::runMessageLoop (5);
        return done();
    }

    RegistryHost host;
    quendril::ParameterManager& registry = host.registry;
    HostRecord record;
    AudioThread audio;
};
} // namespace attachment_test
