#pragma once
// A registry with the kinds of parameter the toolkit's switches, combos and meters bind to, a
// panel with the toolkit's palette to place them in, a thread to change parameters from, and
// small helpers to click and to read what was drawn.

#include "toolkit/QuendrilLookAndFeel.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/framework/parameters/RegistryHost.h"

namespace control_test
{
using registry_test::AudioThread;
using registry_test::ParamData;
using registry_test::RegistryHost;

class ControlTest : public ::testing::Test
{
protected:
    ControlTest()
    {
        host.declare ("switch", ParamData::Bool, 0.0f);
        choice ("type", { "Dark", "Natural", "Bright" }, 1.0f);
        choice ("level", { "Low", "Lo-Mid", "Hi-Mid", "High" }, 2.0f);
        choice ("trim_mult", { "1x", "2x", "3x", "4x" }, 3.0f);
        host.declareFloat ("trim", 0.0f, 100.0f, 50.0f);
        // Hidden: stored as given, so a state can hold values between and beyond the choices.
        auto& mode = host.declareFloat ("mode", -10.0f, 10.0f, 0.0f);
        mode.isHostParam = false;
        host.registerAll();

        panel.setLookAndFeel (&lnf);
        panel.setSize (300, 200);
    }

    ~ControlTest() override { panel.setLookAndFeel (nullptr); }

    /** Runs the message loop until `done` holds, or gives up after a second. */
    template <typename Predicate>
    static bool runLoopUntil (Predicate done)
    {
        for (int turn = 0; turn < 200 && ! done(); ++turn)
            guitest::runMessageLoop (5);
        return done();
    }

    /** The panel with everything in it, as the screen would show it. */
    juce::Image renderPanel() { return guitest::render (panel); }

    RegistryHost host;
    quendril::ParameterManager& registry = host.registry;
    AudioThread other;
    quendril::QuendrilLookAndFeel lnf;
    juce::Component panel;

private:
    void choice (const juce::String& id, juce::StringArray choices, float defaultValue)
    {
        auto& d = host.declare (id, ParamData::Choice, defaultValue);
        d.range = { 0.0f, (float) (choices.size() - 1) };
        d.choices = std::move (choices);
    }
};

/** A press and a release in the middle of the component, through its own mouse handlers. */
inline void click (juce::Component& component, juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    const auto event = guitest::mouseEvent (component, component.getLocalBounds().getCentre().toFloat(), modifiers);
    juce::Component& handlers = component;
    handlers.mouseDown (event);
    handlers.mouseUp (event);
}

/** The pixel of the area that differs most from the background: where a stroke or a glyph is
    fully covered, it shows the ink colour itself. */
inline juce::Colour inkIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    const auto distance = [background] (juce::Colour c) {
        return std::abs (c.getRed() - background.getRed()) + std::abs (c.getGreen() - background.getGreen())
             + std::abs (c.getBlue() - background.getBlue()) + std::abs (c.getAlpha() - background.getAlpha());
    };
    auto ink = background;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (distance (image.getPixelAt (x, y)) > distance (ink))
                ink = image.getPixelAt (x, y);
    return ink;
}
} // namespace control_test
