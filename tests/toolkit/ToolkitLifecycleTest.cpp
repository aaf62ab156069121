// Every widget of the toolkit's ground floor built, painted at odd sizes and destroyed: any JUCE
// assertion fails the test, and debug builds report leaked objects at exit.
#include "toolkit/ArrowButton.h"
#include "toolkit/QuendrilLogoComponent.h"
#include "toolkit/QuendrilLookAndFeel.h"
#include "toolkit/QuendrilPeakMeter.h"
#include "toolkit/QuendrilSectionLabel.h"
#include "toolkit/ResizeCorner.h"
#include "tests/support/GuiTestSupport.h"

#include <functional>

namespace
{
// A meter source that answers 1 for every normalized value, a clip on every channel and 0 for
// every max value, whatever channel and index it is asked about, so the meter paints its fullest,
// clipped state at each size.
struct FullSource : quendril::QuendrilPeakMeter::DataSource
{
    float getNormalizedMeterValue (int, int) override { return 1.0f; }
    bool getChannelIsClipped (int, int) override { return true; }
    float getMaxValue (int, int) override { return 0.0f; }
};

// A 10 by 10 black square path, giving the logo a drawable to fit into each size, down to zero.
std::unique_ptr<juce::Drawable> square()
{
    auto drawable = std::make_unique<juce::DrawablePath>();
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    drawable->setPath (p);
    drawable->setFill (juce::Colours::black);
    return drawable;
}
} // namespace

TEST (Toolkit, EveryWidgetBuildsPaintsAtOddSizesAndGoesAway)
{
    FullSource source;
    juce::Component window;
    window.setSize (300, 200);

    // Each maker builds a fresh widget, so every widget is created, painted and destroyed before
    // the next is made; the captured window and source outlive the whole loop.
    const std::function<std::unique_ptr<juce::Component>()> makers[] = {
        [] { return std::make_unique<quendril::QuendrilSectionLabel>(); },
        [] {
            auto logo = std::make_unique<quendril::QuendrilLogoComponent>();
            logo->drawable = square();
            return logo;
        },
        [] {
            auto logo = std::make_unique<quendril::QuendrilLogoComponent>();
            logo->drawable = square();
            // The second logo differs only in painting its caption as well.
            logo->showCaption = 1;
            return logo;
        },
        [] { return std::make_unique<quendril::ArrowButton> (true); },
        [] { return std::make_unique<quendril::ArrowButton> (false); },
        [&window] { return std::make_unique<quendril::ResizeCorner> (&window, nullptr); },
        [&source] { return std::make_unique<quendril::QuendrilPeakMeter> (&source, 0); },
    };

    // The look-and-feel outlives every widget, which is cleared from it before it is destroyed at
    // the end of its loop pass, since JUCE asserts when a LookAndFeel is deleted while a component
    // still uses it.
    quendril::QuendrilLookAndFeel lnf;
    for (const auto& make : makers)
    {
        auto widget = make();
        widget->setLookAndFeel (&lnf);
        window.addAndMakeVisible (*widget);
        // Zero and tiny sizes fall below any margin a widget keeps, and the two long thin sizes
        // stretch each axis alone.
        for (const auto size : { juce::Point<int> (0, 0), { 1, 1 }, { 3, 3 }, { 17, 240 }, { 240, 17 } })
        {
            widget->setSize (size.x, size.y);
            // A fresh cleared 260 by 260 image, larger than every tested size, so each paint
            // starts from transparent and never draws past the image.
            juce::Image image (juce::Image::ARGB, 260, 260, true);
            juce::Graphics g (image);
            widget->paintEntireComponent (g, false);
        }
        // Taken out of the window before the pointer goes out of scope, so the window never holds
        // a deleted child.
        window.removeChildComponent (widget.get());
        widget->setLookAndFeel (nullptr);
    }
}
