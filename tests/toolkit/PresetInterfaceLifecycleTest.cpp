// Every widget of the preset interface built over the real library, painted at odd sizes and
// destroyed: any JUCE assertion fails the test, and debug builds report leaked objects at exit.
#include "toolkit/CancelButton.h"
#include "toolkit/PresetCombo.h"
#include "toolkit/PresetField.h"
#include "toolkit/PresetWindow.h"
#include "toolkit/SaveButton.h"
#include "toolkit/SavePresetButton.h"
#include "toolkit/SaveWindow.h"
#include "toolkit/WindowCloser.h"
#include "tests/toolkit/PresetInterfaceTestSupport.h"

#include <functional>

using PresetInterface = PresetInterfaceTest;

// Each widget is built, painted at six sizes, detached and destroyed in turn, all under one window
// that carries the fixture's look-and-feel.
TEST_F (PresetInterface, EveryWidgetBuildsPaintsAtOddSizesAndGoesAway)
{
    // Twenty files in one category, with the eighth loaded, give the bar a name to show and the
    // browser a selected row among many.
    for (int i = 0; i < 20; ++i)
        addPreset ("Many/Preset " + juce::String (i) + ".qzp");
    ASSERT_TRUE (library().loadPreset ({ presetRoot.file ("Many/Preset 7.qzp"), "Many" }));

    juce::Component window;
    window.setLookAndFeel (&lnf);
    window.setSize (300, 200);
    quendril::WindowCloser closer;
    quendril::PresetWindow browser (library());

    // The bar is handed the `browser` and `closer` above, which are declared before the makers and
    // so outlive every widget built here.
    const std::function<std::unique_ptr<juce::Component>()> makers[] = {
        [&] { return std::make_unique<quendril::PresetCombo> (library(), browser, closer); },
        [&] { return std::make_unique<quendril::PresetWindow> (library()); },
        [&] { return std::make_unique<quendril::SaveWindow> (processor()); },
        [] { return std::make_unique<quendril::PresetField>(); },
        [] { return std::make_unique<quendril::SaveButton>(); },
        [] { return std::make_unique<quendril::SavePresetButton>(); },
        [] { return std::make_unique<quendril::CancelButton>(); },
        [] { return std::make_unique<quendril::WindowCloser>(); },
    };

    for (const auto& make : makers)
    {
        auto widget = make();
        window.addAndMakeVisible (*widget);

        // The sizes run from nothing and a single pixel to lopsided 17 x 240 and 240 x 17; the 620
        // x 470 image is larger than the biggest, 600 x 450.
        for (const auto size : { juce::Point<int> (0, 0), { 1, 1 }, { 3, 3 }, { 17, 240 }, { 240, 17 }, { 600, 450 } })
        {
            widget->setSize (size.x, size.y);
            juce::Image image (juce::Image::ARGB, 620, 470, true);
            juce::Graphics g (image);
            widget->paintEntireComponent (g, false);
        }

        // Detached before `widget` is destroyed at the end of this pass, so the window keeps no
        // pointer to it.
        window.removeChildComponent (widget.get());
    }

    // Cleared before the window is destroyed, so it does not keep the fixture's look-and-feel past
    // this test.
    window.setLookAndFeel (nullptr);
}
