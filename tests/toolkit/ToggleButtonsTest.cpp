// The four switches: text, power, icon and reset toggles.
#include "toolkit/ColourIds.h"
#include "toolkit/Fonts.h"
#include "toolkit/IconToggleButton.h"
#include "toolkit/PowerToggleButton.h"
#include "toolkit/ResetToggleButton.h"
#include "toolkit/TextToggleButton.h"
#include "tests/toolkit/ControlTestSupport.h"

#include <functional>

using namespace control_test;
namespace ids = quendril::ColourIds;

namespace
{
// plate is the text toggle's box fill, green its lit caption, and disc the power button's disc.
// All are compared exactly or with small tolerances.
const juce::Colour plate (0xFF1C1D20);
const juce::Colour green (0xFF28E159);
const juce::Colour disc (0xFF3A3D47);

/** A 20 x 20 icon, as an owner makes one from SVG data: white with a red bar across its lower
    quarter. */
std::unique_ptr<juce::Drawable> whiteSquareWithRedBar()
{
    // The white block covers rows 0 to 15 and the red bar rows 15 to 20, so a recolour of white
    // can be told apart from untouched red.
    const juce::String svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 20 20\">"
                             "<rect x=\"0\" y=\"0\" width=\"20\" height=\"15\" fill=\"#FFFFFF\"/>"
                             "<rect x=\"0\" y=\"15\" width=\"20\" height=\"5\" fill=\"#FF0000\"/></svg>";
    // The byte count excludes the terminator, so only the SVG text is parsed.
    return juce::Drawable::createFromImageData (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
}

class ToggleButtons : public ControlTest
{
protected:
    // owned is destroyed after this body runs, so the buttons leave the panel before they are
    // deleted.
    ~ToggleButtons() override { panel.removeAllChildren(); }

    template <typename Button>
    Button& place (std::unique_ptr<Button> made, juce::Rectangle<int> bounds)
    {
        // The object stays where it is when its unique_ptr moves into owned, so the returned
        // reference of the concrete type stays valid for the test.
        auto& button = *made;
        button.setBounds (bounds);
        panel.addAndMakeVisible (button);
        owned.push_back (std::move (made));
        return button;
    }

    std::vector<std::unique_ptr<juce::Component>> owned;
};
} // namespace

TEST_F (ToggleButtons, PowerToggleShowsItsDiscAndLightsItsSymbolWhileOn)
{
    auto& power = place (std::make_unique<quendril::PowerToggleButton> (registry, "switch", "power"), { 0, 0, 110, 110 });

    // The symbol's ring is a 1 px stroke on the boundary between two pixel rows: half covered.
    const struct
    {
        bool on;
        juce::Colour symbol;
    } cases[] = { { true, disc.interpolatedWith (juce::Colour (0xFFF9ED80), 0.5f) },
                  { false, disc.interpolatedWith (juce::Colours::black, 0.5f) } };

    for (const auto& c : cases)
    {
        // Sync notification means any listener reacting to the change has already run when the
        // render happens.
        power.setToggleState (c.on, juce::sendNotificationSync);
        const auto image = guitest::render (power);
        // Tolerance 0: the disc colour at (30, 55) is the same in both states. Only the symbol
        // changes.
        EXPECT_TRUE (guitest::pixelIs (image, 30, 55, disc, 0)) << c.on;
        EXPECT_TRUE (guitest::pixelIs (image, 55, 84, c.symbol, 12)) << c.on;
        // Column 2 lies outside the disc's circle, though inside the 110 px bounds.
        EXPECT_TRUE (guitest::pixelIs (image, 2, 55, juce::Colours::transparentBlack, 0)) << "outside the disc";
    }
}

TEST_F (ToggleButtons, TextToggleDrawsItsBoxAndCaptionInItsParentsColours)
{
    auto& text = place (std::make_unique<quendril::TextToggleButton> (registry, "switch", "ON"), { 0, 0, 60, 20 });
    // Set on the button itself: not used.
    text.setColour (ids::TextToggle::background, juce::Colours::red);
    text.setColour (ids::TextToggle::textOn, juce::Colours::red);
    text.setColour (ids::TextToggle::textOff, juce::Colours::red);
    // The caption area is 52 x 12 at (4, 4). Pixel (5, 3) lies above it yet inside the box, so it
    // must show plain plate.
    const auto caption = text.getLocalBounds().reduced (4);

    text.setToggleState (true, juce::sendNotificationSync);
    auto image = guitest::render (text);
    // Plate appears although red was set on the button, because with a parent the parent's colours
    // are read.
    EXPECT_TRUE (guitest::pixelIs (image, 5, 3, plate, 0));
    EXPECT_TRUE (guitest::pixelIs (image, 0, 0, juce::Colours::transparentBlack, 0)) << "outside the rounded box";
    EXPECT_TRUE (guitest::near (inkIn (image, caption, plate), green, 24)) << inkIn (image, caption, plate).toDisplayString (true);
    // The caption passed to the constructor is not stored as the button's text.
    EXPECT_TRUE (text.getButtonText().isEmpty());

    // With a see-through box the caption's own colour shows: white at alpha 0x4C at most.
    panel.setColour (ids::TextToggle::background, juce::Colours::transparentBlack);
    // Off with a transparent box, so the text colour is read on its own.
    text.setToggleState (false, juce::sendNotificationSync);
    image = guitest::render (text);
    const auto off = inkIn (image, caption, juce::Colours::transparentBlack);
    EXPECT_TRUE (guitest::near (off, juce::Colours::white.withAlpha ((juce::uint8) 0x4C), 4)) << off.toDisplayString (true);

    // The panel's colours win over the palette.
    panel.setColour (ids::TextToggle::textOff, juce::Colours::blue);
    // Blue set on the panel replaces the palette's off colour, without touching the button.
    image = guitest::render (text);
    EXPECT_TRUE (guitest::near (inkIn (image, caption, juce::Colours::transparentBlack), juce::Colours::blue, 4));
}

TEST_F (ToggleButtons, TextToggleWithoutAParentUsesItsOwnColours)
{
    // An empty parameter id builds an unbound switch, and with no parent the switch's own colours
    // are used.
    quendril::TextToggleButton text (registry, {}, "Sync");
    text.setLookAndFeel (&lnf);
    text.setBounds (0, 0, 60, 20);
    EXPECT_TRUE (guitest::pixelIs (guitest::render (text), 5, 3, plate, 0));

    text.setColour (ids::TextToggle::background, juce::Colours::red);
    // The same red that was ignored under a parent now fills the box.
    EXPECT_TRUE (guitest::pixelIs (guitest::render (text), 5, 3, juce::Colours::red, 0));
    text.setLookAndFeel (nullptr);
}

TEST_F (ToggleButtons, IconToggleRecoloursOnlyTheIconsWhite)
{
    auto& icon = place (std::make_unique<quendril::IconToggleButton> (registry, "switch"), { 0, 0, 24, 24 });
    // Until an icon is assigned, nothing is drawn.
    EXPECT_TRUE (guitest::isBlank (guitest::render (icon))) << "no icon yet";

    icon.icon = whiteSquareWithRedBar();
    icon.setColour (ids::IconToggle::iconOn, juce::Colours::blue);
    for (const bool on : { true, false })
    {
        icon.setToggleState (on, juce::sendNotificationSync);
        const auto image = guitest::render (icon);
        // The 20 x 20 icon fills the 20 x 20 square inside the 2 px margin.
        EXPECT_TRUE (guitest::pixelIs (image, 12, 8, on ? juce::Colours::blue : juce::Colours::black.withAlpha ((juce::uint8) 0x4C), 2)) << on;
        EXPECT_TRUE (guitest::pixelIs (image, 12, 20, juce::Colours::red, 2)) << on;
        EXPECT_TRUE (guitest::pixelIs (image, 1, 12, juce::Colours::transparentBlack, 0)) << on;
    }
}

TEST_F (ToggleButtons, ResetToggleGlowsBeyondItsBounds)
{
    auto& reset = place (std::make_unique<quendril::ResetToggleButton> (registry, "switch"), { 100, 50, 41, 41 });
    reset.setColour (ids::ResetToggle::ring, juce::Colours::red);
    // The whole panel is rendered, since the glow lies outside the button's own bounds.
    const auto image = renderPanel();

    // The ring runs 3 px inside the 31 px square: its glow reaches past the button's left edge.
    const auto glow = image.getPixelAt (97, 70);
    // Column 97 is 3 px left of the button's edge at 100. The glow there must be visible and take
    // the ring's red.
    EXPECT_GT (glow.getAlpha(), 8) << glow.toDisplayString (true);
    EXPECT_GT (glow.getRed(), 200) << glow.toDisplayString (true);
    EXPECT_LT (glow.getGreen(), 40) << glow.toDisplayString (true);
    // 40 px left of the button, the glow has faded out entirely.
    EXPECT_TRUE (guitest::pixelIs (image, 60, 70, juce::Colours::transparentBlack, 0)) << "beyond the glow";
}

TEST_F (ToggleButtons, ABoundToggleShowsItsParameterAndAClickSetsIt)
{
    // Each maker builds one of the four switch kinds for a parameter id. An empty id leaves it
    // unbound.
    const std::function<std::unique_ptr<juce::ToggleButton> (const juce::String&)> makers[] = {
        [this] (const juce::String& id) { return std::make_unique<quendril::TextToggleButton> (registry, id, "Sync"); },
        [this] (const juce::String& id) { return std::make_unique<quendril::PowerToggleButton> (registry, id, "power"); },
        [this] (const juce::String& id) { return std::make_unique<quendril::IconToggleButton> (registry, id); },
        [this] (const juce::String& id) { return std::make_unique<quendril::ResetToggleButton> (registry, id); },
    };

    for (size_t i = 0; i < std::size (makers); ++i)
    {
        // Set before construction, so the bound switch's initial state must come from the
        // parameter.
        registry.setValue ("switch", 1.0f);
        auto& bound = place (makers[i] ("switch"), { 0, 0, 40, 40 });
        EXPECT_TRUE (bound.getToggleState()) << i;
        click (bound);
        EXPECT_FALSE (bound.getToggleState()) << i;
        EXPECT_EQ (registry.getValue ("switch"), 0.0f) << i;
        // A value set on this thread reaches the bound switch at once, with no loop turn.
        registry.setValue ("switch", 1.0f);
        EXPECT_TRUE (bound.getToggleState()) << i;

        // Unbound: its own state flips, the parameter stays.
        auto& unbound = place (makers[i] ({}), { 50, 0, 40, 40 });
        // The unbound switch starts off even though the parameter is 1. It is placed beside the
        // bound one so each click reaches the intended switch.
        EXPECT_FALSE (unbound.getToggleState()) << i;
        click (unbound);
        EXPECT_TRUE (unbound.getToggleState()) << i;
        click (unbound);
        EXPECT_FALSE (unbound.getToggleState()) << i;
        // Two clicks on the unbound switch leave the parameter at the 1 set above.
        EXPECT_EQ (registry.getValue ("switch"), 1.0f) << i;

        // An id the registry does not declare throws from the constructor.
        EXPECT_THROW (makers[i] ("undeclared"), std::out_of_range) << i;
    }
}

TEST_F (ToggleButtons, AnOverLongTextEndsInAnEllipsis)
{
    // Too long for a 32 px box at this size, so it must be cut short.
    const juce::String caption ("Synchronised");
    panel.setColour (ids::TextToggle::background, juce::Colours::transparentBlack);
    panel.setColour (ids::TextToggle::textOff, juce::Colours::white);
    auto& text = place (std::make_unique<quendril::TextToggleButton> (registry, "switch", caption), { 0, 0, 32, 20 });
    ASSERT_FALSE (text.getToggleState());
    const auto image = guitest::render (text);

    // The reference draws the same font and size in white within the box inset by 1 px. The last
    // argument to drawText asks for an ellipsis when the text does not fit.
    juce::Image expected (juce::Image::ARGB, 32, 20, true);
    {
        juce::Graphics g (expected);
        g.setColour (juce::Colours::white);
        g.setFont (quendril::InterBold.withPointHeight (10.0f));
        g.drawText (caption, juce::Rectangle<float> (1.0f, 1.0f, 30.0f, 18.0f), juce::Justification::centred, true);
    }
    // Compares where ink lies by alpha only, since the reference and the button may blend edges
    // differently.
    EXPECT_TRUE (guitest::inkWhereTheReferenceHasIt (image, expected, image.getBounds(),
                                                     [] (juce::Colour c) { return (int) c.getAlpha(); }));
}
