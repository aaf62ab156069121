#pragma once

#include "tests/support/StandardErrorWatch.h"
#include "tests/support/XTestSupport.h"
#include "tests/host/HostedPlugin.h"

#include <atomic>
#include <iostream>
#include <memory>
#include <thread>

/** What a DAW around the built plug-in does under X: it runs the audio, shows the editor in a
    window of its own and looks at the screen. Message thread only, but for the audio thread. */
namespace hostx
{
/** The hosted parameter a host lists under `name`; null when there is none. */
inline juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

/** The whole screen, as `import -window root` saves it; an invalid image when that fails. The
    message loop runs while `import` does (seconds on a loaded machine): a hosted editor lives on
    the message thread, and what a test waits to see could not happen meanwhile. */
inline juce::Image takeScreenshot()
{
    const auto file = juce::File::createTempFile (".png");
    juce::ChildProcess import;
    if (! import.start (juce::StringArray { "import", "-window", "root", file.getFullPathName() }, 0))
        return {};
    const auto finished = xtest::waitUntil ([&] { return ! import.isRunning(); }, 20000);
    if (! finished || import.getExitCode() != 0)
    {
        import.kill();
        file.deleteFile();
        return {};
    }
    auto image = juce::ImageFileFormat::loadFrom (file);
    file.deleteFile();
    return image;
}

/** Processes blocks on a thread of its own, as a host's audio callback does, while it lives. */
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& instance, int blockSize = 256)
        : plugin (instance), buffer (2, blockSize)
    {
        plugin.prepareToPlay (48000.0, blockSize);
        thread = std::thread ([this] {
            juce::MidiBuffer midi;
            while (! stop)
            {
                buffer.clear();
                plugin.processBlock (buffer, midi);
                // About the pace of a real audio device: 256 samples at 48 kHz last 5.3 ms.
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
        plugin.releaseResources();
    }

private:
    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> buffer;
    std::atomic<bool> stop { false };
    std::thread thread;
};

/** The host's window around a hosted editor: a dialog-typed top-level window (which matchbox
    leaves at its size) that follows the editor's size, and passes its own resizes on to it. */
class HostWindow : public juce::Component
{
public:
    HostWindow (xtest::XServer& server, juce::AudioPluginInstance& instance, juce::Point<int> topLeft)
    {
        editor.reset (instance.createEditorIfNeeded());
        if (editor == nullptr)
            return;
        setSize (editor->getWidth(), editor->getHeight());
        addAndMakeVisible (*editor);
        window = std::make_unique<xtest::DesktopWindow> (server, *this, getLocalBounds() + topLeft);
    }

    /** The editor goes first, while its window still exists, as a host closes a plug-in window.
        It goes only after every message already posted for it: JUCE's LV2 host posts one, holding
        a plain pointer to its embedding component, for each resize of the plug-in's window, and
        would run it after the component had gone. A message posted from a running message goes
        to the end of the queue, and the queue drains in one go, without X events in between:
        the second of two messages runs after all that anything had posted before the first ran. */
    ~HostWindow() override
    {
        bool deleted = false;
        juce::MessageManager::callAsync ([this, &deleted] {
            juce::MessageManager::callAsync ([this, &deleted] {
                editor.reset();
                deleted = true;
            });
        });
        // The queue never stops: the test cannot go on with the editor alive.
        while (! deleted)
            xtest::runMessageLoopFor (10);
        window.reset();
    }

    bool isShowing() const { return window != nullptr && window->isShowing(); }
    juce::AudioProcessorEditor* getEditor() const { return editor.get(); }

    /** A point of the editor's design space (1250 x 750) on the screen, at the window's scale. */
    juce::Point<int> onScreen (juce::Point<int> inDesign) const
    {
        const auto scale = (float) getHeight() / 750.0f;
        return getScreenPosition() + (inDesign.toFloat() * scale).roundToInt();
    }

    juce::Rectangle<int> onScreen (juce::Rectangle<int> inDesign) const
    {
        return juce::Rectangle<int>::leftTopRightBottom (onScreen (inDesign.getTopLeft()).x, onScreen (inDesign.getTopLeft()).y,
                                                         onScreen (inDesign.getBottomRight()).x, onScreen (inDesign.getBottomRight()).y);
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == editor.get())
            setSize (editor->getWidth(), editor->getHeight());
    }

    void resized() override
    {
        if (editor != nullptr)
            editor->setBounds (getLocalBounds());
    }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<xtest::DesktopWindow> window;
};

/** Base of the tests under X that host the built binaries: they skip without an X display, and
    fail on a JUCE assertion of the plug-in's as well as of their own. */
class HostedUnderXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! x.isOpen())
            GTEST_SKIP() << "no X display: run these tests through CTest, which starts Xvfb "
                            "(tests/support/x-server.sh), or set DISPLAY";
        // The pointer stays where an earlier test left it: away from every window.
        x.movePointerTo ({ 1900, 1060 });
        standardError = std::make_unique<StandardErrorWatch>();
    }

    /** Call after the plug-in's instances are gone: its JUCE shuts down with the last of them, on
        the host's thread, and what it reports then counts as well. */
    void TearDown() override
    {
        if (standardError == nullptr)
            return;
        for (const auto& assertion : standardError->finish())
            ADD_FAILURE() << assertion;
        standardError.reset();
    }

    xtest::XServer x;
    std::unique_ptr<StandardErrorWatch> standardError;
};
} // namespace hostx
