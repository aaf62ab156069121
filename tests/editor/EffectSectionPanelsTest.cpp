// The distortion, delay, reverb and master panels on the real processor: what each draws at its
// own size, how its power switch enables the rest, and that its controls reach the parameters.
#include "editor/PanelColours.h"
#include "editor/QuendrilDelaySecComponent.h"
#include "editor/QuendrilDistortionSecComponent.h"
#include "editor/QuendrilMasterSecComponent.h"
#include "editor/QuendrilReverbSecComponent.h"
#include "engine/PluginProcessor.h"
#include "toolkit/IconToggleButton.h"
#include "toolkit/QuendrilLookAndFeel.h"
#include "toolkit/QuendrilRotarySlider.h"
#include "toolkit/QuendrilSectionLabel.h"
#include "toolkit/QuendrilTwoHandleSlider.h"
#include "tests/toolkit/ControlTestSupport.h"
#include "tests/toolkit/ParameterSliderTestSupport.h"

#include <functional>
#include <memory>
#include <vector>

namespace
{
// Looks only at direct children, so widgets inside a child, such as the type selector's buttons,
// need a second call on that child.
template <typename Widget>
std::vector<Widget*> childrenOf (juce::Component& panel)
{
    std::vector<Widget*> found;
    for (auto* child : panel.getChildren())
        if (auto* widget = dynamic_cast<Widget*> (child))
            found.push_back (widget);
    return found;
}

/** The section's power switch: the icon toggle nearest the panel's left edge (the mix lock sits
    further right in every panel). */
juce::Button* powerSwitchOf (juce::Component& panel)
{
    juce::Button* leftmost = nullptr;
    // The comparison is strict, so with a single icon toggle both this and mixLockOf return it,
    // which the master case relies on.
    for (auto* toggle : childrenOf<quendril::IconToggleButton> (panel))
        if (leftmost == nullptr || toggle->getX() < leftmost->getX())
            leftmost = toggle;
    return leftmost;
}

/** The mix lock: the icon toggle furthest right. */
juce::Component* mixLockOf (juce::Component& panel)
{
    juce::Component* rightmost = nullptr;
    for (auto* toggle : childrenOf<quendril::IconToggleButton> (panel))
        if (rightmost == nullptr || toggle->getX() > rightmost->getX())
            rightmost = toggle;
    return rightmost;
}

/** Runs the message loop until `done` holds, or gives up after a second. */
template <typename Predicate>
bool runLoopUntil (Predicate done)
{
    // 200 turns of 5 ms. done() is asked once more at the end so that a condition that came true
    // in the last turn still counts.
    for (int turn = 0; turn < 200 && ! done(); ++turn)
        guitest::runMessageLoop (5);
    return done();
}

// One parameterised case per panel: its factory, layout size, title, knob accent, power parameter,
// rotary count and the parameters moved from another thread.
struct PanelCase
{
    const char* name;
    std::function<std::unique_ptr<juce::Component> (QuendrilAudioProcessor&)> build;
    int width, height;
    const char* title;
    juce::Colour accent;
    /** Empty for a panel without a power switch. */
    juce::String powerID;
    int numKnobs;
    /** Parameters the lifecycle test moves from another thread. */
    std::vector<juce::String> moved;
};

// Makes gtest print a case by its name instead of as raw bytes.
void PrintTo (const PanelCase& panelCase, std::ostream* os) { *os << panelCase.name; }

template <typename Panel>
std::unique_ptr<juce::Component> make (QuendrilAudioProcessor& processor)
{
    // Adapts each panel's constructor, which takes the processor, to the shared factory type.
    return std::make_unique<Panel> (processor);
}

// The master case has no power switch, so its powerID braces give an empty String.
const std::vector<PanelCase> panels {
    { "distortion", make<QuendrilDistortionSecComponent>, 270, 390, "Drive", PanelColours::distortionAccent,
      "distortion_power", 3, { "distortion_power", "distortion_drive", "distortion_type", "distortion_mix_lock" } },
    { "delay", make<QuendrilDelaySecComponent>, 550, 190, "Delay", PanelColours::delayAccent, "delay_power", 5,
      { "delay_power", "delay_time", "delay_freq_end", "delay_freq_start", "delay_mix_lock" } },
    { "reverb", make<QuendrilReverbSecComponent>, 550, 190, "Reverb", PanelColours::reverbAccent, "reverb_power", 5,
      { "reverb_power", "reverb_size", "reverb_freq_end", "reverb_freq_start", "reverb_mix_lock" } },
    { "master", make<QuendrilMasterSecComponent>, 407, 80, "Master", PanelColours::masterAccent, {}, 2,
      { "master_width", "master_wet_solo", "master_limiter", "master_mix_lock" } },
};

class EffectSectionPanelTest : public slider_test::PluginRegistryTest,
                               public ::testing::WithParamInterface<PanelCase>
{
protected:
    // The panel drops its look-and-feel pointer before the members go. Since panel is declared
    // last, it is destroyed first, ahead of lnf.
    ~EffectSectionPanelTest() override
    {
        if (panel != nullptr)
            panel->setLookAndFeel (nullptr);
    }

    juce::Component& open()
    {
        // Builds a new panel on the fixture's processor, destroying any earlier one. The
        // look-and-feel is set before setSize, so layout on resize already has it.
        panel = GetParam().build (processor);
        panel->setLookAndFeel (&lnf);
        panel->setSize (GetParam().width, GetParam().height);
        return *panel;
    }

    /** Every child but the power switch has `enabled`, and the switch stays enabled. */
    ::testing::AssertionResult othersAre (bool enabled)
    {
        auto* powerSwitch = powerSwitchOf (*panel);
        if (! powerSwitch->isEnabled())
            return ::testing::AssertionFailure() << "the power switch was disabled";
        // Checks direct children only and reports the first mismatch with its type and bounds.
        for (auto* child : panel->getChildren())
            if (child != powerSwitch && child->isEnabled() != enabled)
                return ::testing::AssertionFailure() << typeid (*child).name() << " at " << child->getBounds().toString()
                                                     << (enabled ? " is disabled" : " is enabled");
        return ::testing::AssertionSuccess();
    }

    quendril::QuendrilLookAndFeel lnf;
    registry_test::AudioThread other;
    std::unique_ptr<juce::Component> panel;
};

// Names the instantiated tests after each case, for example ending in /delay.
std::string caseName (const ::testing::TestParamInfo<PanelCase>& info) { return info.param.name; }
} // namespace

TEST_P (EffectSectionPanelTest, DrawsItsTitleItsKnobsInItsAccentAndThePlateUnderTheLock)
{
    auto& p = open();
    const auto image = guitest::render (p);

    const auto titles = childrenOf<quendril::QuendrilSectionLabel> (p);
    ASSERT_EQ (titles.size(), 1u);
    EXPECT_EQ (titles[0]->getText(), GetParam().title);
    // The title's ink over a transparent background must be within 24 of the look-and-feel's label
    // text colour.
    const auto ink = control_test::inkIn (image, titles[0]->getBounds(), juce::Colours::transparentBlack);
    EXPECT_TRUE (guitest::near (ink, lnf.findColour (juce::Label::textColourId), 24)) << ink.toDisplayString (true);

    const auto knobs = childrenOf<quendril::QuendrilRotarySlider> (p);
    ASSERT_EQ ((int) knobs.size(), GetParam().numKnobs);
    for (auto* knob : knobs)
        EXPECT_GT (slider_test::strongestAlphaOf (image, knob->getBounds(), GetParam().accent), 0xc0)
            << "knob at " << knob->getBounds().toString();

    // The plate reaches two units past the lock on every side; beyond it nothing is drawn.
    const auto lock = mixLockOf (p)->getBounds();
    const auto centreY = lock.getCentreY();
    // These probe one unit outside the lock on the left, right and top. getRight is already one
    // past the last column, so it is the right-hand neighbour.
    EXPECT_TRUE (guitest::pixelIs (image, lock.getX() - 1, centreY, PanelColours::plate));
    EXPECT_TRUE (guitest::pixelIs (image, lock.getRight(), centreY, PanelColours::plate));
    EXPECT_TRUE (guitest::pixelIs (image, lock.getCentreX(), lock.getY() - 1, PanelColours::plate));
    // A knob's faint glow may reach this far; the plate would be opaque.
    EXPECT_LT (image.getPixelAt (lock.getX() - 4, centreY).getAlpha(), 0x20);
}

TEST_P (EffectSectionPanelTest, OpenedWhileOffDisablesAllButTheSwitchAndTheHostTurnsItBackOn)
{
    // Master: the lone icon toggle serves as both switch and lock, and every child stays enabled.
    if (GetParam().powerID.isEmpty())
    {
        auto& p = open();
        EXPECT_EQ (powerSwitchOf (p), mixLockOf (p)) << "a panel without a power switch has one icon toggle";
        for (auto* child : p.getChildren())
            EXPECT_TRUE (child->isEnabled());
        return;
    }

    const auto& id = GetParam().powerID;
    // Power is off before the panel exists, so the panel must take the state it is built in.
    registry.setValue (id, 0.0f);
    open();
    EXPECT_FALSE (powerSwitchOf (*panel)->getToggleState());
    EXPECT_TRUE (othersAre (false));

    // The value changes on another thread. The panel is expected to follow only through the
    // message loop, hence the polling.
    other.run ([&] { registry.setValue (id, 1.0f); });
    EXPECT_TRUE (runLoopUntil ([&] { return powerSwitchOf (*panel)->getToggleState(); }));
    EXPECT_TRUE (othersAre (true));

    // A click on the switch turns the section off again, from the panel.
    control_test::click (*powerSwitchOf (*panel));
    EXPECT_EQ (registry.getValue (id), 0.0f);
    EXPECT_TRUE (othersAre (false));
}

TEST_P (EffectSectionPanelTest, BuildsPaintsAndGoesAwayWhileAnotherThreadMovesItsParameters)
{
    std::atomic<bool> stop { false };
    // Sets each moved parameter to 0, 0.5 and 1 in turn, from (turn % 3) / 2.
    std::thread mover ([&] {
        for (int turn = 0; ! stop.load(); ++turn)
            for (const auto& id : GetParam().moved)
                registry.setNormValue (id, (float) (turn % 3) / 2.0f);
    });

    for (int round = 0; round < 20; ++round)
    {
        // Each round builds, paints and destroys a panel while updates from the mover may still be
        // queued. The final loop run after joining delivers whatever is left.
        open();
        guitest::render (*panel);
        guitest::runMessageLoop (2);
        panel->setLookAndFeel (nullptr);
        panel.reset();
    }
    stop = true;
    mover.join();
    guitest::runMessageLoop (20);
}

INSTANTIATE_TEST_SUITE_P (Panels, EffectSectionPanelTest, ::testing::ValuesIn (panels), caseName);

TEST (DistortionPanel, TheTypeButtonsReadDeepPlainCrispAndSetTheTypeInOrder)
{
    QuendrilAudioProcessor processor;
    auto& registry = processor.getParameterManager();
    QuendrilDistortionSecComponent panel (processor);
    panel.setSize (270, 390);

    // at(0) throws when no selector is found, so the test fails instead of crashing.
    auto* selector = childrenOf<quendril::MultiStateButton> (panel).at (0);
    const auto buttons = childrenOf<quendril::ResetToggleButton> (*selector);
    const auto captions = childrenOf<juce::Label> (*selector);
    ASSERT_EQ (buttons.size(), 3u);
    ASSERT_EQ (captions.size(), 3u);

    // Captions and buttons are indexed by state, so their child order must match the state
    // numbers. The clicks go 2, 0, 1, so each one sets a type other than the last.
    const char* texts[] = { "Deep", "Plain", "Crisp" };
    for (int state : { 2, 0, 1 })
    {
        EXPECT_EQ (captions[(size_t) state]->getText(), texts[state]);
        control_test::click (*buttons[(size_t) state]);
        // The type holds the state index as a plain value: button 2 gives 2.0.
        EXPECT_EQ (registry.getValue ("distortion_type"), (float) state) << texts[state];
    }

    const auto labels = childrenOf<juce::Label> (panel);
    // The "Type" caption is a direct child of the panel, not of the selector.
    EXPECT_TRUE (std::any_of (labels.begin(), labels.end(), [] (auto* l) { return l->getText() == "Type"; }));
}

class FilterBandPanel : public slider_test::PluginRegistryTest,
                        public ::testing::WithParamInterface<const char*>
{
protected:
    std::unique_ptr<juce::Component> open()
    {
        // Both the delay and the reverb panel are laid out at 550 by 190.
        const juce::String section (GetParam());
        std::unique_ptr<juce::Component> panel;
        if (section == "delay")
            panel = std::make_unique<QuendrilDelaySecComponent> (processor);
        else
            panel = std::make_unique<QuendrilReverbSecComponent> (processor);
        panel->setSize (550, 190);
        return panel;
    }

    /** Presses the handle at its centre and drags it `dx` to the right, in its slider's handlers.
        Points are fixed in the slider and given to each event relative to where the handle is
        then, as the mouse would: the handle follows the drag. */
    static void drag (quendril::QuendrilTwoHandleSlider& slider, quendril::Handle& handle, float dx)
    {
        const auto start = handle.getBounds().getCentre().toFloat();
        // Converts a fixed point in the slider into the handle's coordinates using where the
        // handle is at that moment, which moves after every drag event.
        const auto at = [&handle] (juce::Point<float> inSlider) {
            return guitest::mouseEvent (handle, inSlider - handle.getPosition().toFloat());
        };
        slider.mouseDown (at (start));
        slider.mouseDrag (at (start + juce::Point<float> (dx / 2.0f, 2.0f)));
        slider.mouseDrag (at (start + juce::Point<float> (dx, 0.0f)));
        slider.mouseUp (at (start + juce::Point<float> (dx, 0.0f)));
    }
};

TEST_P (FilterBandPanel, TheLoCutHandleMovesFreqEndAndTheHiCutHandleFreqStart)
{
    const juce::String section (GetParam());
    // The IDs are as in the registry: the lower handle's ends in _freq_end.
    const auto lowID = section + "_freq_end", highID = section + "_freq_start";
    registry.setNormValue (lowID, 0.2f);
    registry.setNormValue (highID, 0.8f);
    auto panel = open();

    auto* slider = childrenOf<quendril::QuendrilTwoHandleSlider> (*panel).at (0);
    EXPECT_EQ (slider->getName(), "Filter");
    auto& lower = slider->getLowerHandle();
    auto& upper = slider->getUpperHandle();
    EXPECT_LT (lower.getX(), upper.getX());

    // A quarter of the handle travel: 0.2 + 0.25 = 0.45 for the lower handle and 0.8 - 0.25 = 0.55
    // for the upper, with 0.01 allowed for pixel rounding.
    const auto step = 0.25f * slider->getTravel();
    drag (*slider, lower, step);
    EXPECT_NEAR (registry.getNormalizedValue (lowID), 0.45f, 0.01f);
    // The handle not dragged keeps its value within 0.001.
    EXPECT_NEAR (registry.getNormalizedValue (highID), 0.8f, 0.001f);

    drag (*slider, upper, -step);
    EXPECT_NEAR (registry.getNormalizedValue (highID), 0.55f, 0.01f);
    EXPECT_NEAR (registry.getNormalizedValue (lowID), 0.45f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Panels, FilterBandPanel, ::testing::Values ("delay", "reverb"));

TEST (MasterPanel, CaptionsSitUnderTheirTogglesAndTheTogglesSetSoloAndLimiter)
{
    QuendrilAudioProcessor processor;
    auto& registry = processor.getParameterManager();
    quendril::QuendrilLookAndFeel lnf;
    QuendrilMasterSecComponent panel (processor);
    panel.setLookAndFeel (&lnf);
    panel.setSize (407, 80);
    const auto image = guitest::render (panel);

    const auto labels = childrenOf<juce::Label> (panel);
    const auto toggles = childrenOf<quendril::ResetToggleButton> (panel);
    ASSERT_EQ (toggles.size(), 2u);
    const std::pair<const char*, const char*> rows[] = { { "Solo", "master_wet_solo" }, { "Limiter", "master_limiter" } };
    for (size_t i = 0; i < 2; ++i)
    {
        auto* caption = *std::find_if (labels.begin(), labels.end(), [&] (auto* l) { return l->getText() == rows[i].first; });
        // toggles[i] is paired with rows[i] by child order. Each caption's centre lies 27 units
        // under its toggle's.
        EXPECT_EQ (caption->getBounds().getCentre(), toggles[i]->getBounds().getCentre().translated (0, 27));
        // The text, centred 67 units down, shows inside the panel under its toggle.
        const auto under = juce::Rectangle<int> (toggles[i]->getX(), 62, toggles[i]->getWidth(), 10);
        const auto ink = control_test::inkIn (image, under, juce::Colours::transparentBlack);
        EXPECT_TRUE (guitest::near (ink, lnf.findColour (juce::Label::textColourId), 40)) << ink.toDisplayString (true);

        // The click must change the value, whatever it was before.
        const auto before = registry.getValue (rows[i].second);
        control_test::click (*toggles[i]);
        EXPECT_NE (registry.getValue (rows[i].second), before) << rows[i].second;
    }
    // The panel drops its pointer to lnf before both go out of scope.
    panel.setLookAndFeel (nullptr);
}
