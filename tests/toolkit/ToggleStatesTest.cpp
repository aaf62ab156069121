// Every switch of the toolkit in each of its four states: a switch that is on but disabled, by
// itself or through a parent, looks exactly like one that is off.
#include "toolkit/IconToggleButton.h"
#include "toolkit/PowerToggleButton.h"
#include "toolkit/ResetToggleButton.h"
#include "toolkit/TextToggleButton.h"
#include "toolkit/ToggleButtonWithValueMeter.h"
#include "tests/toolkit/ControlTestSupport.h"

#include <functional>

using namespace control_test;

namespace
{
// Expected state colours. darkDot is the value meter's centre dot when off.
const juce::Colour plate (0xFF1C1D20);
const juce::Colour disc (0xFF3A3D47);
const juce::Colour darkDot (0xFF2D2D2D);

// Entirely white, so any probe inside the icon shows the icon's state colour.
std::unique_ptr<juce::Drawable> whiteSquare()
{
    const juce::String svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 20 20\">"
                             "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#FFFFFF\"/></svg>";
    return juce::Drawable::createFromImageData (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
}

// One row per switch kind: how to build it bound to "switch", its bounds, where its state shows,
// the colours for on and for off, and the tolerance for comparing them.
struct Switch
{
    const char* name;
    std::function<std::unique_ptr<juce::ToggleButton> (quendril::ParameterManager&)> make;
    juce::Rectangle<int> bounds;
    /** Reads the colour that tells the state, from the switch's own image. */
    std::function<juce::Colour (const juce::Image&)> probe;
    juce::Colour on, off;
    int tolerance;
};
} // namespace

TEST_F (ControlTest, EverySwitchLooksOffWhenOffOrDisabled)
{
    // Builds a probe that reads one fixed pixel.
    const auto pixel = [] (int x, int y) { return [x, y] (const juce::Image& image) { return image.getPixelAt (x, y); }; };

    const Switch switches[] = {
        { "text", [] (auto& r) { return std::make_unique<quendril::TextToggleButton> (r, "switch", "ON"); }, { 0, 0, 60, 20 },
          [] (const juce::Image& image) { return inkIn (image, { 4, 4, 52, 12 }, plate); },
          juce::Colour (0xFF28E159), plate.overlaidWith (juce::Colours::white.withAlpha ((juce::uint8) 0x4C)), 24 },
        { "power", [] (auto& r) { return std::make_unique<quendril::PowerToggleButton> (r, "switch", "power"); }, { 0, 0, 110, 110 },
          pixel (55, 84), disc.interpolatedWith (juce::Colour (0xFFF9ED80), 0.5f), disc.interpolatedWith (juce::Colours::black, 0.5f), 12 },
        { "icon",
          [] (auto& r) {
              auto icon = std::make_unique<quendril::IconToggleButton> (r, "switch");
              icon->icon = whiteSquare();
              return icon;
          },
          { 0, 0, 24, 24 }, pixel (12, 12), juce::Colours::white, juce::Colours::black.withAlpha ((juce::uint8) 0x4C), 2 },
        // The dot sits under its own white glow, which lightens the dark one.
        { "reset", [] (auto& r) { return std::make_unique<quendril::ResetToggleButton> (r, "switch"); }, { 0, 0, 41, 41 },
          pixel (20, 20), juce::Colours::white, juce::Colour (0xFF8E8E8E), 8 },
        { "value meter", [] (auto& r) { return std::make_unique<quendril::ToggleButtonWithValueMeter> (r, "trim", "trim_mult", "switch"); },
          { 0, 0, 41, 41 }, pixel (20, 20), juce::Colours::white, darkDot, 2 },
    };

    for (const auto& s : switches)
    {
        auto button = s.make (registry);
        button->setBounds (s.bounds);
        panel.addAndMakeVisible (*button);

        for (const bool on : { true, false })
        {
            // The state is driven through the parameter, so each switch must follow its binding.
            registry.setValue ("switch", on ? 1.0f : 0.0f);
            for (const auto* disable : { "nothing", "the switch", "its panel" })
            {
                const juce::String what (disable);
                // Each mode disables at most one of the switch and the panel. Both are set on
                // every pass, so the previous mode never carries over.
                button->setEnabled (what != "the switch");
                panel.setEnabled (what != "its panel");
                const auto shown = s.probe (guitest::render (*button));
                // Only on with nothing disabled may look on. Every other combination must match
                // off.
                const auto expected = on && what == "nothing" ? s.on : s.off;
                EXPECT_TRUE (guitest::near (shown, expected, s.tolerance))
                    << s.name << (on ? " on" : " off") << ", disabled: " << disable << ": #" << shown.toDisplayString (true)
                    << ", expected #" << expected.toDisplayString (true);
            }
        }
        // Re-enabled so the next switch starts in a normal panel. It is removed before button is
        // destroyed at the end of the iteration.
        button->setEnabled (true);
        panel.setEnabled (true);
        panel.removeChildComponent (button.get());
    }
}
