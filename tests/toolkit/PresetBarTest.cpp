// The preset bar, the window closer and the save icon: the name shown, opening and closing the
// browser from one state, and reports of the current preset from the host's thread.
#include "toolkit/ColourIds.h"
#include "toolkit/Fonts.h"
#include "toolkit/PresetCombo.h"
#include "toolkit/PresetWindow.h"
#include "toolkit/SaveButton.h"
#include "toolkit/WindowCloser.h"
#include "tests/toolkit/PresetInterfaceTestSupport.h"

namespace
{
const auto ink = juce::Colour (0xFF373942);
const auto clear = juce::Colours::transparentBlack;

/** The pill with `text` as the bar should draw it when the mouse is not over it. */
juce::Image expectedBar (int width, int height, const juce::String& text)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, (float) height * 0.5f);
    g.setColour (ink);
    g.setFont (quendril::InterLight.withPointHeight (20.0f));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1, 1.0f);
    return image;
}

::testing::AssertionResult sameImage (const juce::Image& actual, const juce::Image& expected)
{
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
            if (! guitest::near (actual.getPixelAt (x, y), expected.getPixelAt (x, y), 2))
                return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << "): #"
                                                     << actual.getPixelAt (x, y).toDisplayString (true) << " against #"
                                                     << expected.getPixelAt (x, y).toDisplayString (true);
    return ::testing::AssertionSuccess();
}

/** The header as the editor lays it out: a closer over everything, the browser, the bar. */
struct Header
{
    Header (quendril::PresetManager& library, juce::LookAndFeel& lnf)
        : browser (library)
    {
        editor.setLookAndFeel (&lnf);
        editor.setSize (1250, 750);
        closer.setBounds (editor.getLocalBounds());
        browser.setBounds (325, 90, 600, 450);
        editor.addChildComponent (closer);
        editor.addChildComponent (browser);
        bar = std::make_unique<quendril::PresetCombo> (library, browser, closer);
        bar->setBounds (425, 30, 400, 40);
        editor.addAndMakeVisible (*bar);
    }

    ~Header()
    {
        bar.reset();
        editor.setLookAndFeel (nullptr);
    }

    void clickBar() { bar->mouseDown (guitest::mouseEvent (*bar, { 200.0f, 20.0f })); }
    void clickCloser() { closer.mouseDown (guitest::mouseEvent (closer, { 10.0f, 700.0f })); }
    juce::String shown() const { return bar->getShownPreset().name.toString(); }

    juce::Component editor;
    quendril::WindowCloser closer;
    quendril::PresetWindow browser;
    std::unique_ptr<quendril::PresetCombo> bar;
};
} // namespace

using PresetBar = PresetInterfaceTest;

TEST_F (PresetBar, ShowsTheCurrentPresetsNameInUpperCase)
{
    Header header (library(), lnf);
    EXPECT_EQ (header.shown(), "Default Preset") << "no file is current";
    EXPECT_TRUE (sameImage (guitest::render (*header.bar), expectedBar (400, 40, "DEFAULT PRESET")));

    const auto deep = addPreset ("Bass/Deep sub 2.qzp");
    ASSERT_TRUE (library().loadPreset ({ deep, "Bass" }));

    const auto image = guitest::render (*header.bar);
    EXPECT_TRUE (sameImage (image, expectedBar (400, 40, "DEEP SUB 2")));
    EXPECT_FALSE (sameImage (image, expectedBar (400, 40, "Deep sub 2")));
    EXPECT_TRUE (guitest::pixelIs (image, 0, 0, clear)) << "the ends are half circles";
    EXPECT_TRUE (guitest::pixelIs (image, 2, 20, juce::Colours::white));
}

TEST_F (PresetBar, NameWiderThanTheBarIsCutNotSqueezed)
{
    Header header (library(), lnf);
    const auto longName = addPreset ("User/A very long preset name that cannot fit.qzp");
    ASSERT_TRUE (library().loadPreset ({ longName, "User" }));
    header.bar->setSize (120, 40);

    EXPECT_TRUE (sameImage (guitest::render (*header.bar),
                            expectedBar (120, 40, "A VERY LONG PRESET NAME THAT CANNOT FIT")));
}

TEST_F (PresetBar, OneClickOpensBrowserAndCloserTogetherAndTheNextClosesBoth)
{
    // A closer left showing before the bar was built is brought in step with the closed browser.
    quendril::WindowCloser strayCloser;
    quendril::PresetWindow browser (library());
    strayCloser.setVisible (true);
    {
        quendril::PresetCombo bar (library(), browser, strayCloser);
        EXPECT_FALSE (strayCloser.isVisible());
    }

    Header header (library(), lnf);
    auto& closer = header.closer;
    auto& panel = header.browser;

    header.clickBar();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (closer.isVisible());
    EXPECT_GT (header.editor.getIndexOfChildComponent (&panel), header.editor.getIndexOfChildComponent (&closer))
        << "the browser is brought above the closer";

    header.clickBar();
    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (closer.isVisible());

    // Whoever hides the browser hides the closer with it, so no invisible closer is left to
    // swallow clicks; and a click on the closer closes the browser.
    header.clickBar();
    panel.setVisible (false);
    EXPECT_FALSE (closer.isVisible());

    int closes = 0;
    closer.onClose = [&closes] { ++closes; };
    header.clickBar();
    header.clickCloser();
    EXPECT_EQ (closes, 1);
    EXPECT_FALSE (closer.isVisible());
    EXPECT_FALSE (panel.isVisible());

    header.clickBar();
    EXPECT_TRUE (panel.isVisible() && closer.isVisible());
}

TEST (WindowCloser, AClickHidesItAndRunsOnCloseWhenSet)
{
    quendril::WindowCloser closer;
    closer.setBounds (0, 0, 100, 100);
    closer.setVisible (true);
    closer.mouseDown (guitest::mouseEvent (closer, { 5.0f, 5.0f }));
    EXPECT_FALSE (closer.isVisible()) << "with no onClose it only hides";

    int closes = 0;
    closer.onClose = [&] { EXPECT_FALSE (closer.isVisible()); ++closes; };
    closer.setVisible (true);
    closer.mouseDown (guitest::mouseEvent (closer, { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (closes, 1);
    EXPECT_TRUE (guitest::isBlank (guitest::render (closer)));
}

TEST_F (PresetBar, ReportsFromTheHostsThreadShowTheLastOneAfterALoopTurn)
{
    const auto a = addPreset ("Alpha/A.qzp"), b = addPreset ("Alpha/B.qzp"), c = addPreset ("Beta/C.qzp");
    const auto stateB = stateNaming (b), stateC = stateNaming (c);
    ASSERT_TRUE (library().loadPreset ({ a, "Alpha" }));

    Header header (library(), lnf);
    ASSERT_EQ (header.shown(), "A");

    // Any JUCE assertion about touching a component off the message thread fails the test.
    restoreOnHostThread ({ stateB, stateC, stateB, stateC });
    EXPECT_EQ (header.shown(), "A") << "nothing is touched on the host's thread";

    guitest::runMessageLoop();
    EXPECT_EQ (header.shown(), "C");
    EXPECT_EQ (header.bar->getShownPreset().category.toString(), "Beta");

    // A report on the message thread wins over one still waiting from the host's thread.
    restoreOnHostThread ({ stateB });
    ASSERT_TRUE (library().loadPreset ({ a, "Alpha" }));
    guitest::runMessageLoop();
    EXPECT_EQ (header.shown(), "A");
}

TEST_F (PresetBar, ABarClosedBeforeTheLoopTurnIsLeftAlone)
{
    const auto a = addPreset ("Alpha/A.qzp"), b = addPreset ("Alpha/B.qzp");
    const auto stateB = stateNaming (b);
    ASSERT_TRUE (library().loadPreset ({ a, "Alpha" }));

    auto header = std::make_unique<Header> (library(), lnf);
    restoreOnHostThread ({ stateB });
    header.reset();
    drainMessageQueue();

    Header reopened (library(), lnf);
    EXPECT_EQ (reopened.shown(), "B");
}

//==============================================================================
TEST (SaveButton, DrawsTheSaveIconFittedAndCentredInThePalettesColour)
{
    quendril::QuendrilLookAndFeel lnf;
    quendril::SaveButton button;
    button.setLookAndFeel (&lnf);
    EXPECT_EQ (button.getName(), "Save");

    // 48 x 17: the 24 x 17 icon at its own size, from x 12 to 36.
    button.setBounds (0, 0, 48, 17);
    const auto image = guitest::render (button);
    EXPECT_TRUE (guitest::pixelIs (image, 24, 3, ink)) << "the arrow's stem";
    EXPECT_TRUE (guitest::pixelIs (image, 24, 16, ink)) << "the tray's bottom";
    EXPECT_TRUE (guitest::pixelIs (image, 13, 12, ink)) << "the tray's left wall";
    EXPECT_TRUE (guitest::pixelIs (image, 5, 8, clear));
    EXPECT_TRUE (guitest::pixelIs (image, 18, 5, clear));

    // Twice the size, the icon scales with it; a colour set on the button wins over the palette.
    button.setColour (quendril::ColourIds::SaveButton::icon, juce::Colours::red);
    button.setBounds (0, 0, 48, 34);
    const auto large = guitest::render (button);
    EXPECT_TRUE (guitest::pixelIs (large, 24, 6, juce::Colours::red));
    EXPECT_TRUE (guitest::pixelIs (large, 24, 33, juce::Colours::red));
    EXPECT_TRUE (guitest::pixelIs (large, 10, 16, clear));

    button.setLookAndFeel (nullptr);
}
