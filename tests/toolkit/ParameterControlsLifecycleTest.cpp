// Every switch, combo and meter toggle built bound and unbound, painted at odd sizes (the empty
// ones included) and destroyed, with its parameters changing on another thread meanwhile: any
// JUCE assertion fails the test, and debug builds report leaked objects at exit.
#include "toolkit/ClickThroughCombo.h"
#include "toolkit/IconToggleButton.h"
#include "toolkit/MultiStateButton.h"
#include "toolkit/PowerToggleButton.h"
#include "toolkit/ResetToggleButton.h"
#include "toolkit/TextToggleButton.h"
#include "toolkit/ToggleButtonWithValueMeter.h"
#include "tests/toolkit/ControlTestSupport.h"

#include <functional>

using namespace control_test;
using Combo = quendril::ClickThroughCombo;

TEST_F (ControlTest, EveryControlBuildsPaintsAtOddSizesAndGoesAway)
{
    auto& r = registry;
    // Each maker builds one control. An empty id gives an unbound control, and the two bound icon
    // buttons differ in whether an icon drawable is set.
    const std::function<std::unique_ptr<juce::Component>()> makers[] = {
        [&r] { return std::make_unique<quendril::TextToggleButton> (r, "switch", "A caption far too long for its box"); },
        [&r] { return std::make_unique<quendril::TextToggleButton> (r, juce::String(), juce::String()); },
        [&r] { return std::make_unique<quendril::PowerToggleButton> (r, "switch", "power"); },
        [&r] {
            auto icon = std::make_unique<quendril::IconToggleButton> (r, "switch");
            icon->icon = std::make_unique<juce::DrawableRectangle>();
            return icon;
        },
        [&r] { return std::make_unique<quendril::IconToggleButton> (r, juce::String()); },
        [&r] { return std::make_unique<quendril::ResetToggleButton> (r, "switch"); },
        [&r] { return std::make_unique<Combo> (r, "level", Combo::Type::LevelBars); },
        [&r] { return std::make_unique<Combo> (r, "level", Combo::Type::SlopeIcons); },
        [&r] { return std::make_unique<Combo> (r, juce::String(), Combo::Type::SlopeIcons); },
        [&r] {
            auto states = std::make_unique<quendril::MultiStateButton> (r, "type");
            states->setStateLabel (1, "Plain");
            return states;
        },
        [&r] { return std::make_unique<quendril::MultiStateButton> (r, "mode"); },
        [&r] { return std::make_unique<quendril::ToggleButtonWithValueMeter> (r, "trim", "trim_mult", "switch"); },
        [&r] { return std::make_unique<quendril::ToggleButtonWithValueMeter> (r, "trim", "trim_mult", juce::String()); },
    };

    for (const auto& make : makers)
    {
        auto control = make();
        panel.addAndMakeVisible (*control);
        // The sizes include zero, 1 x 1 and extreme aspect ratios. At each size the control is
        // painted into a fresh 260 x 260 image, then right-clicked and left-clicked.
        for (const auto size : { juce::Point<int> (0, 0), { 1, 1 }, { 3, 3 }, { 9, 9 }, { 17, 240 }, { 240, 17 } })
        {
            control->setSize (size.x, size.y);
            juce::Image image (juce::Image::ARGB, 260, 260, true);
            juce::Graphics g (image);
            // Draws the control and its children straight into the image.
            control->paintEntireComponent (g, false);
            click (*control, juce::ModifierKeys::rightButtonModifier);
            click (*control);
        }
        // Changes every parameter the makers use from another thread while the control still
        // lives.
        other.run ([this] {
            for (const auto* id : { "switch", "level", "type", "mode", "trim", "trim_mult" })
                registry.setValue (id, 1.0f);
        });
        // The control is removed and destroyed before the loop turns, so anything the change above
        // sent it can arrive only after it is gone.
        panel.removeChildComponent (control.get());
        control.reset();
        guitest::runMessageLoop (30); // nothing may arrive for the destroyed control
        // Later changes, from another thread and then on this one, reach a registry that must no
        // longer hold anything of the destroyed control.
        other.run ([this] { registry.setValue ("trim", 2.0f); });
        registry.setValue ("type", 0.0f);
    }
}
