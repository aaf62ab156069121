// The text box stepping the real processor's choice parameters on release, and drawing itself
// inside a panel and on its own.
#include "toolkit/ColourIds.h"
#include "toolkit/QuendirlTextSlider.h"
#include "toolkit/QuendrilLookAndFeel.h"
#include "tests/toolkit/ParameterSliderTestSupport.h"

using namespace slider_test;

namespace
{
const juce::Colour plate (0xFF1C1D20);
const juce::Colour green (0xFF28E159);

class TextBox : public PluginRegistryTest
{
protected:
    TextBox()
    {
        panel.setLookAndFeel (&lnf);
        panel.setSize (200, 100);
    }

    ~TextBox() override { panel.setLookAndFeel (nullptr); }

    /** A box in the panel, as the editor shows it. */
    std::unique_ptr<quendril::QuendirlTextSlider> makeBox (const juce::String& id, float value)
    {
        registry.setValue (id, value);
        auto box = std::make_unique<quendril::QuendirlTextSlider> (registry, id);
        box->setBounds (10, 10, 60, 24);
        panel.addAndMakeVisible (*box);
        return box;
    }

    juce::MouseEvent at (quendril::QuendirlTextSlider& box, juce::Point<float> p, int clicks = 1)
    {
        return guitest::mouseEvent (box, p, juce::ModifierKeys::leftButtonModifier, clicks);
    }

    void click (quendril::QuendirlTextSlider& box)
    {
        box.mouseDown (at (box, centre));
        box.mouseUp (at (box, centre));
    }

    const juce::Point<float> centre { 30.0f, 12.0f };
    quendril::QuendrilLookAndFeel lnf;
    juce::Component panel;
};
} // namespace

TEST_F (TextBox, AClickStepsToTheNextChoiceAndWrapsToTheFirst)
{
    const struct
    {
        const char* id;
        float from, to;
    } cases[] = {
        { "pre_post_sequencer", 0.0f, 1.0f },
        { "pre_post_sequencer", 1.0f, 0.0f }, // Post to Pre
        { "rhythm_trim_mult", 2.0f, 3.0f },
        { "rhythm_trim_mult", 3.0f, 0.0f }, // 4x to 1x
    };

    for (const auto& c : cases)
    {
        auto box = makeBox (c.id, c.from);
        record.clear();

        click (*box);

        EXPECT_EQ (registry.getValue (c.id), c.to) << c.id << " from " << c.from;
        EXPECT_EQ (box->getValue(), (double) c.to) << "the box follows at once";
        EXPECT_EQ (record.events(), "S") << "a single set, no gesture";
    }
}

TEST_F (TextBox, ShowsTheChoiceTextOfItsValue)
{
    // Boxes bound to one parameter all show its value: render each as soon as it stands.
    const auto pre = guitest::render (*makeBox ("pre_post_sequencer", 0.0f));
    const auto post = guitest::render (*makeBox ("pre_post_sequencer", 1.0f));
    EXPECT_FALSE (sameInRegion (pre, post, { 0, 0, 60, 24 }));

    auto box = makeBox ("pre_post_sequencer", 1.0f);
    click (*box);
    EXPECT_TRUE (sameInRegion (guitest::render (*box), pre, box->getLocalBounds()));
    EXPECT_EQ (registry.params.at ("pre_post_sequencer").stringFromInt ((int) box->getValue(), 0), "Pre");
}

TEST_F (TextBox, OnlyReleasesStep)
{
    auto box = makeBox ("rhythm_trim_mult", 0.0f);

    // Released far outside the box: still a step.
    box->mouseDown (at (*box, centre));
    box->mouseUp (at (*box, { -80.0f, 200.0f }));
    EXPECT_EQ (registry.getValue ("rhythm_trim_mult"), 1.0f);

    // A drag moves nothing; its release is one step.
    record.clear();
    box->mouseDown (at (*box, centre));
    for (const float dy : { -10.0f, -40.0f, -120.0f, 60.0f })
    {
        box->mouseDrag (at (*box, centre + juce::Point<float> (0.0f, dy)));
        EXPECT_EQ (registry.getValue ("rhythm_trim_mult"), 1.0f);
    }
    box->mouseUp (at (*box, centre));
    EXPECT_EQ (registry.getValue ("rhythm_trim_mult"), 2.0f);
    EXPECT_EQ (record.events(), "S");

    // A double-click, in the order JUCE delivers it: each of its two releases steps, the
    // double-click itself neither steps nor resets to the default.
    box->mouseDown (at (*box, centre));
    box->mouseUp (at (*box, centre));
    box->mouseDown (at (*box, centre, 2));
    box->mouseUp (at (*box, centre, 2));
    box->mouseDoubleClick (at (*box, centre, 2));
    EXPECT_EQ (registry.getValue ("rhythm_trim_mult"), 0.0f) << "from 3x two steps: 4x, then 1x";
}

TEST_F (TextBox, ADisabledBoxDoesNotStep)
{
    auto box = makeBox ("rhythm_trim_mult", 1.0f);
    box->setEnabled (false);
    click (*box);
    EXPECT_EQ (registry.getValue ("rhythm_trim_mult"), 1.0f);

    box->setEnabled (true);
    panel.setEnabled (false);
    click (*box);
    EXPECT_EQ (registry.getValue ("rhythm_trim_mult"), 1.0f) << "nor one in a disabled panel";
}

TEST_F (TextBox, TakesItsTextColourFromThePanel)
{
    auto box = makeBox ("pre_post_sequencer", 0.0f);
    const auto inside = box->getLocalBounds().reduced (4);
    const auto asBuilt = guitest::render (*box);

    EXPECT_TRUE (guitest::pixelIs (asBuilt, 5, 3, plate));
    EXPECT_GT (strongestAlphaOf (asBuilt, inside, green), 0);

    // A text colour set on the box itself does not reach its text; one set on the panel does.
    const juce::Colour red (0xFFFF3030);
    box->setColour (quendril::ColourIds::TextSlider::text, red);
    EXPECT_TRUE (sameInRegion (guitest::render (*box), asBuilt, inside));

    panel.setColour (quendril::ColourIds::TextSlider::text, red);
    const auto recoloured = guitest::render (*box);
    EXPECT_GT (strongestAlphaOf (recoloured, inside, red), 0);
    EXPECT_EQ (strongestAlphaOf (recoloured, inside, green), 0);
}

TEST_F (TextBox, WithoutAParentItLooksItsColoursUpItself)
{
    registry.setValue ("rhythm_trim_mult", 3.0f);
    quendril::QuendirlTextSlider box (registry, "rhythm_trim_mult");
    box.setLookAndFeel (&lnf);
    box.setBounds (0, 0, 60, 24);

    const auto image = guitest::render (box);
    box.setLookAndFeel (nullptr);

    EXPECT_TRUE (guitest::pixelIs (image, 5, 3, plate));
    EXPECT_GT (strongestAlphaOf (image, { 4, 4, 52, 16 }, green), 0) << "the palette's text colour";
}

TEST_F (TextBox, AnUndeclaredIdentifierFailsConstruction)
{
    EXPECT_THROW (quendril::QuendirlTextSlider (registry, "no_such_parameter"), std::out_of_range);
}

TEST_F (TextBox, OneWheelTurnStepsOnceInOneGesture)
{
    auto box = makeBox ("rhythm_trim_mult", 1.0f);
    record.clear();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.25f;
    box->mouseWheelMove (guitest::mouseEvent (*box, centre, juce::ModifierKeys()), wheel);
    EXPECT_EQ (registry.getValue ("rhythm_trim_mult"), 2.0f);
    EXPECT_EQ (record.events(), "BSE");
}
