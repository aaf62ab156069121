// The built Standalone app started as a user starts it, with a fresh home, on the X server: its
// window shows the editor, and closing the window ends it cleanly.
#include "tests/editor/EditorLook.h"
#include "tests/host/under-x/HostedEditorSupport.h"

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
/** The app as a child process, which ends with this one, with HOME and the XDG folders in a fresh folder of its own. */
class StandaloneProcess
{
public:
    explicit StandaloneProcess (const juce::File& home)
    {
        std::vector<std::string> variables;
        for (auto** v = environ; *v != nullptr; ++v)
        {
            const juce::String variable (*v);
            if (! variable.startsWith ("HOME=") && ! variable.startsWith ("XDG_"))
                variables.push_back (variable.toStdString());
        }
        for (auto [name, folder] : { std::pair { "HOME", "" }, { "XDG_CONFIG_HOME", ".config" }, { "XDG_DATA_HOME", ".local/share" },
                                     { "XDG_CACHE_HOME", ".cache" } })
        {
            home.getChildFile (folder).createDirectory();
            variables.push_back (std::string (name) + "=" + home.getChildFile (folder).getFullPathName().toStdString());
        }

        std::vector<char*> environment;
        for (auto& v : variables)
            environment.push_back (v.data());
        environment.push_back (nullptr);
        std::string program (BRIMBLECAST_STANDALONE);
        char* arguments[] = { program.data(), nullptr };
        // The app goes with this process however it ends (a crash, or Xlib's exit on an X error
        // included), not only through the destructor: left running, its window would stay on the
        // shared server for the tests after it.
        const auto parent = getpid();
        pid = fork();
        if (pid == 0)
        {
            if (prctl (PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
                _exit (127);
            execve (program.c_str(), arguments, environment.data());
            _exit (127);
        }
        if (pid < 0)
            pid = 0;
    }

    ~StandaloneProcess()
    {
        if (pid != 0 && ! exited)
        {
            kill (pid, SIGKILL);
            waitpid (pid, &status, 0);
        }
    }

    bool isStarted() const { return pid != 0; }
    int processId() const { return (int) pid; }

    /** Stops the process (SIGSTOP) and waits until it is stopped: a signal only starts on its way
        when kill() returns. SIGCONT lets it go on. */
    bool hold()
    {
        if (kill (pid, SIGSTOP) != 0)
            return false;
        const auto stat = juce::File ("/proc/" + juce::String ((int) pid) + "/stat");
        return xtest::waitUntil ([&] {
            // The state follows the program's name, which is in brackets.
            const auto text = stat.loadFileAsString();
            return text.fromLastOccurrenceOf (")", false, false).trimStart().startsWithChar ('T');
        }, 10000);
    }

    /** True once the process has ended within the time; its status is then known. */
    bool waitForExit (int timeoutMilliseconds)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
        while (! exited && juce::Time::getMillisecondCounter() < deadline)
        {
            exited = waitpid (pid, &status, WNOHANG) == pid;
            if (! exited)
                juce::Thread::sleep (20);
        }
        return exited;
    }

    bool exitedNormally() const { return exited && WIFEXITED (status); }
    int exitCode() const { return WEXITSTATUS (status); }
    bool wasSignalled() const { return exited && WIFSIGNALED (status); }
    int signal() const { return WTERMSIG (status); }

private:
    pid_t pid = 0;
    int status = 0;
    bool exited = false;
};

/** The editor's width in a maximised window on a 1920 x 1080 screen: its largest size, 1.5 times
    the default of 938 x 562. */
constexpr int largestEditorWidth = 1406;

/** Where the editor lies in a screenshot of the app's window: the part of the window's lower
    left that is not the window's own colour (taken near its bottom right
    corner, inside the window's border). */
juce::Rectangle<int> editorIn (const juce::Image& shot, juce::Rectangle<int> window)
{
    const auto ground = shot.getPixelAt (window.getRight() - 8, window.getBottom() - 8);
    const auto isGround = [&] (int x, int y) { return guitest::near (shot.getPixelAt (x, y), ground, 6); };
    int bottom = window.getBottom() - 8;
    while (bottom > window.getY() && isGround (window.getX() + 20, bottom))
        --bottom;
    int right = window.getRight() - 8;
    while (right > window.getX() && isGround (right, bottom - 4))
        --right;
    const auto width = right + 1 - window.getX();
    const auto height = juce::roundToInt ((float) width * 750.0f / 1250.0f);
    if (width <= 0 || bottom + 1 - height < window.getY())
        return {};
    return { window.getX(), bottom + 1 - height, width, height };
}

class StandaloneUnderX : public hostx::HostedUnderXTest
{
protected:
    void TearDown() override
    {
        app.reset();
        HostedUnderXTest::TearDown();
        home.deleteRecursively();
    }

    /** Starts the app in a fresh home and waits for its window on the server. */
    void start (xtest::XServer& server)
    {
        ASSERT_TRUE (home.createDirectory());
        app = std::make_unique<StandaloneProcess> (home);
        ASSERT_TRUE (app->isStarted());
        ASSERT_TRUE (xtest::waitUntil ([&] { return (window = server.findViewableWindowOf (app->processId())) != 0; }, 15000))
            << "no window of the app appeared";
    }

    /** Expects the app to end by itself within the time, with exit code 0, not through a signal. */
    void expectCleanExit (const char* after)
    {
        ASSERT_TRUE (app->waitForExit (10000)) << "the app did not quit " << after;
        EXPECT_FALSE (app->wasSignalled()) << "ended by signal " << app->signal();
        EXPECT_TRUE (app->exitedNormally());
        EXPECT_EQ (app->exitCode(), 0);
    }

    juce::File home = juce::File::createTempFile ("standalone-home");
    std::unique_ptr<StandaloneProcess> app;
    xtest::XServer::WindowId window = 0;
};
} // namespace

TEST_F (StandaloneUnderX, ShowsTheEditorAndClosesCleanly)
{
    ASSERT_NO_FATAL_FAILURE (start (x));
    // matchbox maximises the app's window; the editor keeps its aspect in the window's top-left
    // part, below the app's own bar, with the window's own colour beside and below it.
    const auto bounds = x.screenBoundsOf (window);
    EXPECT_EQ (bounds, juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea);
    juce::Image shot;
    juce::Rectangle<int> editor;
    const auto panelPoint = [&] (juce::Point<int> inDesign) {
        const auto p = editor.getPosition() + (inDesign.toFloat() * ((float) editor.getHeight() / 750.0f)).roundToInt();
        return shot.getPixelAt (p.x, p.y);
    };
    // The maximised window gives the editor its largest size, 1.5 times the default of 938 x 562
    // (found to within the few pixels the search can be off by). The editor first shows at its
    // default size and grows once the maximised window reaches it, which a loaded machine can take
    // a while to do: the wait is for the final size. JUCE's loop alone could leave the window
    // manager's resize unseen in Xlib's queue until some other X event reached the app; the
    // editor delivers such events itself, and this test does not nudge the app.
    ASSERT_TRUE (xtest::waitUntil ([&] {
        shot = hostx::takeScreenshot();
        editor = shot.isValid() ? editorIn (shot, bounds) : juce::Rectangle<int>();
        return ! editor.isEmpty() && std::abs (editor.getWidth() - largestEditorWidth) <= 6
            && guitest::near (panelPoint ({ 95, 600 }), EditorLook::panel, 4);
    }, 15000)) << "no editor of the largest size in the window " << bounds.toString() << ", found " << editor.toString();
    EXPECT_NEAR ((float) editor.getWidth() / (float) editor.getHeight(), 1250.0f / 750.0f, 0.01f) << editor.toString();

    for (auto point : { juce::Point<int> { 340, 90 }, { 145, 255 }, { 95, 600 }, { 380, 525 }, { 1045, 470 } })
        EXPECT_TRUE (guitest::near (panelPoint (point), EditorLook::panel, 4))
            << point.toString() << " shows #" << panelPoint (point).toDisplayString (false) << " in the editor at " << editor.toString();

    int whiteRows = 0;
    for (int y = 0; y < 100; ++y)
    {
        bool white = false;
        for (int xDesign = EditorLook::companyLogo.getX(); xDesign < EditorLook::companyLogo.getRight(); ++xDesign)
            white = white || guitest::near (panelPoint ({ xDesign, y }), juce::Colours::white, 24);
        if (! white)
            continue;
        ++whiteRows;
        EXPECT_TRUE (y >= EditorLook::logoWhiteTop - 2 && y <= EditorLook::logoWhiteBottom + 2) << "white at design row " << y;
    }
    EXPECT_GT (whiteRows, 20);

    x.askToClose (window);
    expectCleanExit ("when its window was closed");
}

// A session manager, a desktop logging out or `kill` ends the app with SIGTERM: it quits as if its
// window were closed, saving its settings on the way, and JUCE shuts down before the process ends
// (TearDown fails on any JUCE assertion the app writes).
TEST_F (StandaloneUnderX, QuitsCleanlyOnSigterm)
{
    ASSERT_NO_FATAL_FAILURE (start (x));
    const auto bounds = x.screenBoundsOf (window);
    ASSERT_TRUE (xtest::waitUntil ([&] {
        const auto shot = hostx::takeScreenshot();
        return shot.isValid() && ! editorIn (shot, bounds).isEmpty();
    }, 15000)) << "the editor did not show";
    const auto settings = home.getChildFile (".config/Brimblecast.settings");
    ASSERT_FALSE (settings.exists());

    ASSERT_EQ (kill (app->processId(), SIGTERM), 0);
    expectCleanExit ("on SIGTERM");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE (settings.existsAsFile()) << "the app quit without saving its settings";
}

namespace
{
/** An X server of the test's own (tests/support/x-server.sh), which DISPLAY names while it runs:
    the test stops it under the app. Whatever ends the test, the server is stopped and DISPLAY names
    the shared server again. */
class OwnXServer
{
public:
    OwnXServer() : sharedDisplay (std::getenv ("DISPLAY"))
    {
        running = run ("start");
        if (running)
            setenv ("DISPLAY", state.getChildFile ("display").loadFileAsString().trim().toRawUTF8(), 1);
    }

    ~OwnXServer()
    {
        stop();
        state.deleteRecursively();
    }

    bool isRunning() const { return running; }
    /** What the script wrote the last time it ran: why a start or a stop failed. */
    const juce::String& scriptOutput() const { return output; }

    /** True once Xvfb, matchbox and the watchdog have all gone. */
    bool stop()
    {
        if (! running)
            return false;
        running = false;
        setenv ("DISPLAY", sharedDisplay.toRawUTF8(), 1);
        return run ("stop");
    }

private:
    bool run (const char* action)
    {
        // The script's daemons write to files of their own, so its streams close when it ends.
        juce::ChildProcess script;
        if (! script.start (juce::StringArray { BRIMBLECAST_X_SERVER_SCRIPT, action, state.getFullPathName() },
                            juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return false;
        output = script.readAllProcessOutput();
        return script.waitForProcessToFinish (60000) && script.getExitCode() == 0;
    }

    const juce::String sharedDisplay;
    juce::String output;
    const juce::File state = juce::File::createTempFile ("x-server");
    bool running = false;
};

/** When the app's X server goes: at once when its window shows (while the app may still be laying
    it out), or once the editor has grown to its final size in the maximised window; and whether a
    window manager's word on the window (a ConfigureNotify) is then still unread. The app is held
    (SIGSTOP) from before that word until the server has gone, so it reads the word only then, as
    a busy app on a fast machine does whose server stops at once. */
struct ServerGoes
{
    const char* moment;
    bool afterTheFinalSize;
    bool withAConfigureUnread;
};
} // namespace

// The X server going away under the app (a session that ends, an xvfb-run that is stopped) ends
// it as closing its window does, its settings saved; Xlib would exit the process at once, with
// JUCE still running, and every query about the window fails from then on. The app runs on a
// server of the test's own, which the test then stops.
TEST_F (StandaloneUnderX, QuitsCleanlyWhenItsXServerGoes)
{
    for (const auto& [moment, afterTheFinalSize, withAConfigureUnread] :
         { ServerGoes { "the moment its window shows, a configure unread", false, true },
           ServerGoes { "after the editor reached its final size", true, false },
           ServerGoes { "after the editor reached its final size, a configure unread", true, true } })
    {
        SCOPED_TRACE (moment);
        OwnXServer server;
        ASSERT_TRUE (server.isRunning()) << "the test's own X server did not start:\n" << server.scriptOutput();
        {
            xtest::XServer own;
            ASSERT_TRUE (own.isOpen());
            ASSERT_NO_FATAL_FAILURE (start (own));
            if (afterTheFinalSize)
            {
                const auto bounds = own.screenBoundsOf (window);
                ASSERT_TRUE (xtest::waitUntil ([&] {
                    const auto shot = hostx::takeScreenshot();
                    const auto editor = shot.isValid() ? editorIn (shot, bounds) : juce::Rectangle<int>();
                    return std::abs (editor.getWidth() - largestEditorWidth) <= 6;
                }, 15000)) << "the editor did not reach its final size";
            }
            if (withAConfigureUnread)
            {
                ASSERT_TRUE (app->hold());
                own.sendWindowManagersConfigure (window);
            }
        }
        ASSERT_TRUE (server.stop()) << "the test's own X server did not stop:\n" << server.scriptOutput();
        if (withAConfigureUnread)
            ASSERT_EQ (kill (app->processId(), SIGCONT), 0);
        ASSERT_NO_FATAL_FAILURE (expectCleanExit ("when its X server went away"));
        EXPECT_TRUE (home.getChildFile (".config/Brimblecast.settings").existsAsFile()) << "the app quit without saving its settings";
        app.reset();
        home.deleteRecursively();
        // What the app reported, under this moment's name.
        for (const auto& assertion : standardError->finish())
            ADD_FAILURE() << assertion;
        standardError = std::make_unique<StandardErrorWatch>();
    }
}
