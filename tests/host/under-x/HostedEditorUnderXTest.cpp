// The built VST3 and LV2 editors as a DAW shows them: in a real window on the X server, seen in
// screenshots, resized by the host, hovered and clicked with the real pointer, and opened and
// closed while the host automates and the audio runs.
#include "tests/editor/EditorLook.h"
#include "tests/host/under-x/HostedEditorSupport.h"

#include <algorithm>

using HostedPlugin::Format;

namespace
{
// Flat stretches of panel in the design space, clear of every control at any scale in range.
const juce::Point<int> panelPoints[] = { { 340, 90 }, { 145, 255 }, { 95, 600 }, { 380, 525 }, { 1045, 470 } };
const juce::Point<int> stepColumnPoint { 210, 255 };

class HostedEditorUnderX : public hostx::HostedUnderXTest, public ::testing::WithParamInterface<Format>
{
protected:
    void SetUp() override
    {
        HostedUnderXTest::SetUp();
        if (IsSkipped())
            return;
        instance = HostedPlugin::load (GetParam(), 48000.0, 256);
        ASSERT_NE (instance, nullptr);
        audio = std::make_unique<hostx::AudioThread> (*instance);
    }

    void TearDown() override
    {
        window.reset();
        audio.reset();
        instance.reset();
        HostedUnderXTest::TearDown();
    }

    /** Opens the editor in a host window and waits until its panels are on the screen. */
    void open (juce::AudioPluginInstance& plugin, juce::Point<int> topLeft = { 40, 40 })
    {
        // JUCE's LV2 host at times misses the plug-in's window as it appears in the window the host
        // embeds it in, which then stays at 1 x 1: only the host's own black shows, while the
        // plug-in's window has its full size. A user would close and open it again; so does this
        // host, after a shorter wait, a few times.
        constexpr int lv2Attempts = 8;
        const auto lv2 = GetParam() == Format::lv2;
        for (int attempt = 1;; ++attempt)
        {
            window.reset();
            window = std::make_unique<hostx::HostWindow> (x, plugin, topLeft);
            ASSERT_NE (window->getEditor(), nullptr);
            ASSERT_TRUE (window->isShowing());
            const auto lastAttempt = ! lv2 || attempt == lv2Attempts;
            if (xtest::waitUntil ([&] { return showsPanel (panelPoints[2]) || showsDimmedPanel (panelPoints[2]); },
                                  lastAttempt ? 10000 : 2000))
                return;

            const auto hostsBlackOnly = x.pixelOnScreen (window->onScreen (panelPoints[2])) == juce::Colours::black;
            if (lastAttempt || ! hostsBlackOnly)
                FAIL() << "the editor did not show: " << screenColour (panelPoints[2]) << " after " << attempt << " openings";
            std::cerr << "the LV2 host showed only its own black: opening again\n";
        }
    }

    void open() { open (*instance); }

    juce::String screenColour (juce::Point<int> inDesign)
    {
        return "#" + x.pixelOnScreen (window->onScreen (inDesign)).toDisplayString (false);
    }

    bool showsPanel (juce::Point<int> inDesign)
    {
        return guitest::near (x.pixelOnScreen (window->onScreen (inDesign)), EditorLook::panel, 4);
    }

    /** The panel under the bypass overlay. */
    bool showsDimmedPanel (juce::Point<int> inDesign)
    {
        return guitest::near (x.pixelOnScreen (window->onScreen (inDesign)), dimmedPanel, 4);
    }

    const juce::Colour dimmedPanel = EditorLook::panel.withMultipliedBrightness (0.5f);

    /** The screenshot's pixel at a point of the design space. */
    juce::Colour at (const juce::Image& shot, juce::Point<int> inDesign)
    {
        const auto p = window->onScreen (inDesign);
        return shot.getPixelAt (p.x, p.y);
    }

    ::testing::AssertionResult shows (const juce::Image& shot, juce::Point<int> inDesign, juce::Colour expected, int tolerance = 4)
    {
        const auto actual = at (shot, inDesign);
        if (guitest::near (actual, expected, tolerance))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "design point " << inDesign.toString() << " shows #"
                                             << actual.toDisplayString (false) << ", expected #" << expected.toDisplayString (false);
    }

    /** The panels, a step column and the company logo's white band, as the screen shows them. */
    void expectThePanelsAndTheLogo (const juce::Image& shot)
    {
        for (auto point : panelPoints)
            EXPECT_TRUE (shows (shot, point, EditorLook::panel));
        EXPECT_TRUE (shows (shot, stepColumnPoint, EditorLook::stepColumn));

        const auto scale = (float) window->getHeight() / 750.0f;
        const auto& logo = EditorLook::companyLogo;
        int whiteRows = 0;
        for (int y = 0; y < 100; ++y)
        {
            bool white = false;
            for (int xDesign = logo.getX(); xDesign < logo.getRight(); ++xDesign)
                white = white || guitest::near (at (shot, { xDesign, y }), juce::Colours::white, 24);
            if (! white)
                continue;
            ++whiteRows;
            EXPECT_GE ((float) y, (float) EditorLook::logoWhiteTop - 2.0f / scale) << "white at design row " << y;
            EXPECT_LE ((float) y, (float) EditorLook::logoWhiteBottom + 2.0f / scale) << "white at design row " << y;
        }
        EXPECT_GT (whiteRows, 20);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<hostx::AudioThread> audio;
    std::unique_ptr<hostx::HostWindow> window;
};
} // namespace

TEST_P (HostedEditorUnderX, ShowsThePanelsAndTheOverlayWhenTheHostTurnsThePowerOff)
{
    ASSERT_NO_FATAL_FAILURE (open());
    const auto lit = hostx::takeScreenshot();
    ASSERT_TRUE (lit.isValid());
    expectThePanelsAndTheLogo (lit);

    auto* power = hostx::parameterNamed (*instance, "Power");
    ASSERT_NE (power, nullptr);
    power->setValueNotifyingHost (0.0f);
    EXPECT_TRUE (xtest::waitUntil ([&] { return showsDimmedPanel (panelPoints[2]); }))
        << screenColour (panelPoints[2]);

    const auto dimmed = hostx::takeScreenshot();
    ASSERT_TRUE (dimmed.isValid());
    for (auto point : panelPoints)
        EXPECT_TRUE (shows (dimmed, point, dimmedPanel));
    EXPECT_TRUE (shows (dimmed, stepColumnPoint, EditorLook::stepColumn.withMultipliedBrightness (0.5f)));
    EXPECT_TRUE (shows (dimmed, EditorLook::powerSwitch, at (lit, EditorLook::powerSwitch))) << "the power switch lies above the overlay";
}

// On the 1920 x 1080 screen the default scale is 0.75: the editor asks for 938 x 562. Both hosts
// pass that size back through the editor's fixed aspect: JUCE's VST3 host keeps the height
// (937 x 562), its LV2 host the width (938 x 563).
TEST_P (HostedEditorUnderX, OpensAtTheDefaultSizeOfTheScreen)
{
    ASSERT_NO_FATAL_FAILURE (open());
    const auto vst3 = GetParam() == Format::vst3;
    EXPECT_EQ (window->getWidth(), vst3 ? 937 : 938);
    EXPECT_EQ (window->getHeight(), vst3 ? 562 : 563);
}

TEST_P (HostedEditorUnderX, OpensAtTheDesignSizeOnA2560Screen)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    ASSERT_EQ (display->totalArea.getWidth(), 2560) << "runs on the 2560 x 1440 server";
    ASSERT_NO_FATAL_FAILURE (open());
    EXPECT_EQ (window->getWidth(), 1250);
    EXPECT_EQ (window->getHeight(), 750);
    expectThePanelsAndTheLogo (hostx::takeScreenshot());
}

// The host resizes its window: the editor follows, and the scale it stores in the plug-in's state
// brings the next editor back at that size, also in a new instance given the saved state. Scale
// 1.2 lies within range on a 2560 x 1440 screen only (the 1920 x 1080 one stops at 1406 x 843).
TEST_P (HostedEditorUnderX, HostResizeIsKeptInTheStateOnA2560Screen)
{
    ASSERT_EQ (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea.getWidth(), 2560)
        << "runs on the 2560 x 1440 server";
    ASSERT_NO_FATAL_FAILURE (open());
    window->setSize (1500, 900);
    ASSERT_TRUE (xtest::waitUntil ([&] { return window->getEditor()->getHeight() == 900; }));
    EXPECT_EQ (window->getEditor()->getWidth(), 1500);
    EXPECT_TRUE (xtest::waitUntil ([&] {
        return std::all_of (std::begin (panelPoints), std::end (panelPoints), [&] (auto p) { return showsPanel (p); });
    })) << screenColour (panelPoints[4]);
    expectThePanelsAndTheLogo (hostx::takeScreenshot());

    window.reset();
    ASSERT_NO_FATAL_FAILURE (open());
    EXPECT_EQ (window->getWidth(), 1500);
    EXPECT_EQ (window->getHeight(), 900);
    window.reset();

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    auto restored = HostedPlugin::load (GetParam(), 48000.0, 256);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_NO_FATAL_FAILURE (open (*restored));
    EXPECT_EQ (window->getWidth(), 1500);
    EXPECT_EQ (window->getHeight(), 900);
    window.reset();
}

namespace
{
/** How many pixels of an area differ between two screenshots by more than the tolerance. */
int changedPixels (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
{
    int changed = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            changed += guitest::near (before.getPixelAt (x, y), after.getPixelAt (x, y), 24) ? 0 : 1;
    return changed;
}

/** A screenshot once the area has stopped changing: the last of two in a row that agree there. */
juce::Image settledScreenshot (juce::Rectangle<int> area)
{
    auto shot = hostx::takeScreenshot();
    xtest::waitUntil ([&] {
        auto next = hostx::takeScreenshot();
        const auto settled = changedPixels (shot, next, area) == 0;
        shot = next;
        return settled;
    });
    return shot;
}
} // namespace

// The real pointer over the master's width knob shows its value text in place of its caption; a
// real click on step 1's power toggle switches "power_1" off for the host, and the column shows it.
TEST_P (HostedEditorUnderX, RealPointerHoversAKnobAndClicksAStep)
{
    ASSERT_NO_FATAL_FAILURE (open());
    // The width knob's text strip (the lowest fifth of the knob) and the knob's centre.
    const auto knobText = window->onScreen (juce::Rectangle<int> (886, 176, 62, 15));
    const juce::Point<int> knob (917, 140);

    const auto caption = settledScreenshot (knobText);
    x.movePointerTo (window->onScreen (knob));
    EXPECT_TRUE (xtest::waitUntil ([&] { return changedPixels (caption, hostx::takeScreenshot(), knobText) > 20; }))
        << "the caption did not give way to the value";
    x.movePointerTo ({ 1900, 1060 });
    EXPECT_TRUE (xtest::waitUntil ([&] { return changedPixels (caption, hostx::takeScreenshot(), knobText) == 0; }))
        << "the caption did not come back";

    auto* stepPower = hostx::parameterNamed (*instance, "Power 1");
    ASSERT_NE (stepPower, nullptr);
    ASSERT_EQ (stepPower->getValue(), 1.0f);
    // Step 1's column, and its toggle at the column's top centre.
    const auto column = window->onScreen (juce::Rectangle<int> (140, 240, 65, 100));
    x.movePointerTo (window->onScreen (juce::Point<int> (172, 256)));
    const auto beforeClick = settledScreenshot (column);
    x.click();
    EXPECT_TRUE (xtest::waitUntil ([&] { return stepPower->getValue() == 0.0f; })) << stepPower->getValue();
    EXPECT_TRUE (xtest::waitUntil ([&] { return changedPixels (beforeClick, hostx::takeScreenshot(), column) > 30; }))
        << "the column was not redrawn";
}

namespace
{
long residentKilobytes()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    return status.fromFirstOccurrenceOf ("VmRSS:", false, false).trim().getLargeIntValue();
}

int openFileDescriptors()
{
    return juce::File ("/proc/self/fd").getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*");
}
} // namespace

// A host opens and closes the editor again and again while another thread automates every
// parameter and the audio runs. Nothing may pile up: after a warm-up, the X windows and the open
// files are as many as before, and the resident memory grows by less than one editor's images
// (its background alone is 938 x 562 x 4 bytes, 2 MB) would make over the cycles.
TEST_P (HostedEditorUnderX, OpensAndClosesTwentyTimesUnderAutomation)
{
    std::atomic<bool> stop { false };
    auto parameters = instance->getParameters();
    std::thread automation ([&] {
        int n = 0;
        while (! stop)
        {
            for (auto* p : parameters)
                p->setValueNotifyingHost ((float) (++n % 7) / 6.0f);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    });

    const auto cycle = [&] {
        open();
        xtest::waitUntil ([] { return false; }, 50);
        window.reset();
        xtest::waitUntil ([] { return false; }, 50);
    };
    for (int i = 0; i < 3 && ! HasFatalFailure(); ++i)
        cycle();
    const auto windows = x.countWindows();
    const auto files = openFileDescriptors();
    const auto memory = residentKilobytes();

    for (int i = 0; i < 20 && ! HasFatalFailure(); ++i)
        cycle();
    stop = true;
    automation.join();
    if (HasFatalFailure())
        return;

    EXPECT_TRUE (xtest::waitUntil ([&] { return x.countWindows() <= windows; })) << x.countWindows() << " windows, " << windows << " before";
    EXPECT_LE (openFileDescriptors(), files);
    EXPECT_LT (residentKilobytes() - memory, 8 * 1024) << "kB resident before: " << memory;
}

// A host that closes the editor and at once deletes the plug-in and unloads it: the plug-in's
// JUCE shuts down on the host's thread, where nothing the editor started may still run, and nothing
// of the plug-in's may outlive it to the unloading (TearDown fails on any JUCE assertion). JUCE's
// VST3 host keeps a module loaded until its own JUCE shuts down; its LV2 host unloads at once.
TEST_P (HostedEditorUnderX, ClosedDeletedAndUnloadedWithoutAJuceAssertion)
{
    ASSERT_NO_FATAL_FAILURE (open());
    window.reset();
    audio.reset();
    instance.reset();
    if (GetParam() == Format::lv2)
        EXPECT_FALSE (HostedPlugin::isLoaded (Format::lv2));
}

namespace
{
/** The share of one core this process uses (user and system time) while the message loop runs
    for two seconds. */
double cpuShareOverTwoSeconds()
{
    const auto cpuMilliseconds = [] {
        const auto fields = juce::StringArray::fromTokens (
            juce::File ("/proc/self/stat").loadFileAsString().fromLastOccurrenceOf (")", false, false), true);
        // After the command's name: the state is the first field, utime the 12th and stime the 13th.
        return (fields[11].getDoubleValue() + fields[12].getDoubleValue()) * 1000.0 / (double) sysconf (_SC_CLK_TCK);
    };
    const auto cpuBefore = cpuMilliseconds();
    const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
    xtest::waitUntil ([] { return false; }, 2000);
    return (cpuMilliseconds() - cpuBefore) / (juce::Time::getMillisecondCounterHiRes() - wallBefore);
}
} // namespace

// An open editor that nothing changes (the audio is silent) only keeps its meters current: a
// control that kept asking to be repainted would take a good part of a core. Here it adds a few
// per cent to what the audio takes alone.
TEST_P (HostedEditorUnderX, AnIdleEditorAddsLittleWork)
{
    xtest::waitUntil ([] { return false; }, 300);
    const auto audioAlone = cpuShareOverTwoSeconds();
    ASSERT_NO_FATAL_FAILURE (open());
    xtest::waitUntil ([] { return false; }, 500);
    const auto withEditor = cpuShareOverTwoSeconds();
    EXPECT_LT (withEditor - audioAlone, 0.25) << "audio alone " << audioAlone << ", with the editor open " << withEditor;
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostedEditorUnderX, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& info) { return HostedPlugin::formatName (info.param).toStdString(); });

