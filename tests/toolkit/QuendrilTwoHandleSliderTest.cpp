// The two-handle range slider on the real processor's delay filter band, as the delay panel
// builds it: the low cut ("delay_freq_end") on the left handle, the high cut ("delay_freq_start")
// on the right one, the minimum-gap link between them worked out on an audio thread.
#include "engine/PluginProcessor.h"
#include "toolkit/ColourIds.h"
#include "toolkit/QuendrilTwoHandleSlider.h"
#include "tests/framework/attachments/AttachmentTestSupport.h"

#include <cmath>
#include <thread>

namespace
{
using quendril::QuendrilTwoHandleSlider;

const juce::Colour plate (0xFF1C1D20);
const juce::Colour accent (0xFFEDAA2C);
const juce::Colour grooveOutline (0xFF2B2B2B);

const juce::String lowCut = "delay_freq_end";
const juce::String highCut = "delay_freq_start";

class TwoHandleSliderTest : public ::testing::Test
{
protected:
    TwoHandleSliderTest()
    {
        processor.prepareToPlay (48000.0, blockSize);
        processor.addListener (&record);
        slider.setColour (quendril::ColourIds::TwoHandleSlider::groove, plate);
        slider.setColour (quendril::ColourIds::TwoHandleSlider::handle, accent);
        slider.setColour (quendril::ColourIds::TwoHandleSlider::rangeBar, accent);
        panel.setSize (217, 50);
        panel.setVisible (true);
        panel.addAndMakeVisible (slider);
        slider.setBounds (0, 0, 217, 18);
    }

    ~TwoHandleSliderTest() override { processor.removeListener (&record); }

    /** One block on the audio thread: the registry dispatches the changes made elsewhere and
        works out the links. */
    void block()
    {
        audio.run ([this] {
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
        });
    }

    float norm (const juce::String& id) const { return registry.getNormalizedValue (id); }

    /** A mouse event on `target` at a point given in the slider's coordinates. */
    juce::MouseEvent at (juce::Component& target, juce::Point<float> inSlider, bool shift = false, int clicks = 1)
    {
        const auto offset = &target == &slider ? juce::Point<float>() : target.getPosition().toFloat();
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                              | (shift ? juce::ModifierKeys::shiftModifier : 0));
        return guitest::mouseEvent (target, inSlider - offset, mods, clicks);
    }

    /** The centre of a handle's drawn circle, in the slider's coordinates. */
    static juce::Point<float> centreOf (quendril::Handle& handle)
    {
        return handle.getPosition().toFloat() + handle.getLocalFloatBounds().getCentre();
    }

    /** Presses a handle `grab` off its centre and drags it `dx` to the right in four moves that
        also wander up and down, then lets go. */
    void drag (quendril::Handle& handle, float dx, bool shift = false, juce::Point<float> grab = { 3.0f, -2.0f })
    {
        auto point = centreOf (handle) + grab;
        slider.mouseDown (at (handle, point, shift));
        for (int step = 1; step <= 4; ++step)
            slider.mouseDrag (at (handle, point + juce::Point<float> (dx * (float) step / 4.0f, step % 2 == 0 ? 5.0f : -4.0f), shift));
        slider.mouseUp (at (handle, point + juce::Point<float> (dx, 0.0f), shift));
    }

    /** Where a handle's centre sits for a normalised value on the 217 px track. */
    static float centreFor (float normalised) { return 8.5f + normalised * 200.0f; }

    static constexpr int blockSize = 256;
    QuendrilAudioProcessor processor;
    quendril::ParameterManager& registry = processor.getParameterManager();
    attachment_test::HostRecord record;
    juce::Component panel;
    // Built before its labels, as the delay panel does: it only keeps their addresses.
    QuendrilTwoHandleSlider slider { "Filter", registry.params.at (lowCut), loCutLabel,
                                     registry.params.at (highCut), hiCutLabel, registry };
    quendril::ParamAttachedLabel loCutLabel { "Lo Cut", 500.0f };
    quendril::ParamAttachedLabel hiCutLabel { "Hi Cut", 500.0f };
    registry_test::AudioThread audio;
};

bool isFinite (juce::Rectangle<float> r)
{
    return std::isfinite (r.getX()) && std::isfinite (r.getY()) && std::isfinite (r.getWidth()) && std::isfinite (r.getHeight());
}
} // namespace

TEST (FloatBoundsComponent, CoversTheRectangleAndKnowsWhereItLies)
{
    struct Case
    {
        juce::Rectangle<float> r;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        { { 10.3f, 4.6f, 15.0f, 15.0f }, { 9, 4, 17, 17 } },
        { { 0.2f, 0.7f, 7.4f, 3.2f }, { -1, 0, 9, 5 } },
        { { -5.8f, 20.0f, 0.0f, 1.0f }, { -7, 19, 2, 3 } },
    };

    for (const auto& c : cases)
    {
        quendril::FloatBoundsComponent component;
        component.setFloatBounds (c.r);
        EXPECT_EQ (component.getBounds(), c.bounds) << c.r.toString();
        const auto local = component.getLocalFloatBounds();
        EXPECT_NEAR (local.getX(), c.r.getX() - (float) c.bounds.getX(), 1e-5f);
        EXPECT_NEAR (local.getY(), c.r.getY() - (float) c.bounds.getY(), 1e-5f);
        EXPECT_NEAR (local.getWidth(), c.r.getWidth(), 1e-5f);
        EXPECT_NEAR (local.getHeight(), c.r.getHeight(), 1e-5f);
        EXPECT_TRUE (component.getLocalBounds().toFloat().contains (local)) << c.r.toString();
    }
}

TEST_F (TwoHandleSliderTest, TravelAndHandlePlacesFollowTheWidthAndBothValues)
{
    EXPECT_EQ (slider.getName(), "Filter");
    EXPECT_FLOAT_EQ (slider.getTravel(), 200.0f);
    // Defaults: the low cut at 20 Hz (position 0), the high cut at 20 kHz (position 1).
    EXPECT_FLOAT_EQ (centreOf (slider.getLowerHandle()).x, 8.5f);
    EXPECT_FLOAT_EQ (centreOf (slider.getUpperHandle()).x, 208.5f);
    EXPECT_FLOAT_EQ (centreOf (slider.getLowerHandle()).y, 9.0f);
    EXPECT_EQ (slider.getLowerHandle().getBounds().getWidth(), 17);
    EXPECT_EQ (slider.getRangeBar(), juce::Rectangle<float> (8.0f, 7.5f, 200.0f, 2.0f));

    // A message-thread change moves its handle at once; the bar spans the integer centres.
    registry.setNormValue (lowCut, 0.25f);
    registry.setNormValue (highCut, 0.75f);
    EXPECT_NEAR (centreOf (slider.getLowerHandle()).x, centreFor (0.25f), 1e-3f);
    EXPECT_NEAR (centreOf (slider.getUpperHandle()).x, centreFor (0.75f), 1e-3f);
    EXPECT_EQ (slider.getRangeBar(), juce::Rectangle<float> (58.0f, 7.5f, 100.0f, 2.0f));

    slider.setSize (317, 18);
    EXPECT_FLOAT_EQ (slider.getTravel(), 300.0f);
    EXPECT_NEAR (centreOf (slider.getUpperHandle()).x, 8.5f + 0.75f * 300.0f, 1e-3f);
}

TEST_F (TwoHandleSliderTest, ADragMovesItsParameterByTheMouseMovementOverTheTravel)
{
    struct Case
    {
        bool upperHandle;
        float start, dx;
        bool shift;
        float expected;
    };
    const Case cases[] = {
        { false, 0.0f, 100.0f, false, 0.5f },  { false, 0.0f, 100.0f, true, 0.1f },
        { false, 0.0f, 200.0f, true, 0.2f },   { false, 0.5f, -60.0f, false, 0.2f },
        { true, 0.1f, 100.0f, false, 0.6f },   { true, 0.1f, 100.0f, true, 0.2f },
        { true, 0.1f, 200.0f, false, 1.0f },   { true, 0.1f, 200.0f, true, 0.3f },
        { true, 0.1f, 400.0f, false, 1.0f },   // limited at the top
        { false, 0.0f, 300.0f, false, 0.9f },  // the low cut's own limit
    };

    for (const auto& c : cases)
    {
        const auto& id = c.upperHandle ? highCut : lowCut;
        auto& handle = c.upperHandle ? slider.getUpperHandle() : slider.getLowerHandle();
        registry.setNormValue (lowCut, c.upperHandle ? 0.0f : c.start);
        registry.setNormValue (highCut, c.upperHandle ? c.start : 1.0f);
        record.clear();

        drag (handle, c.dx, c.shift);

        const auto label = (c.upperHandle ? "upper " : "lower ") + juce::String (c.start) + " + " + juce::String (c.dx)
                         + (c.shift ? " shift" : "");
        EXPECT_NEAR (norm (id), c.expected, 1e-4f) << label;
        EXPECT_NEAR (centreOf (handle).x, centreFor (c.expected), 0.05f) << label;
        const auto events = record.events();
        EXPECT_TRUE (events.size() >= 3 && events.front() == 'B' && events.back() == 'E'
                     && events.find_first_not_of ('S', 1) == events.size() - 1)
            << label << ": " << events;
    }
}

TEST_F (TwoHandleSliderTest, APressChangesNothingAndTheGrooveStartsNoGesture)
{
    registry.setNormValue (lowCut, 0.25f);
    registry.setNormValue (highCut, 0.75f);
    record.clear();

    // A press off the handle's centre, released where it was: a gesture, no change.
    auto& lower = slider.getLowerHandle();
    const auto point = centreOf (lower) + juce::Point<float> (-5.0f, 4.0f);
    slider.mouseDown (at (lower, point));
    slider.mouseUp (at (lower, point));
    EXPECT_EQ (record.events(), "BE");
    EXPECT_NEAR (norm (lowCut), 0.25f, 1e-5f);

    // Between the handles: no gesture, and a drag from there moves neither value.
    record.clear();
    const juce::Point<float> groove (108.0f, 9.0f);
    slider.mouseDown (at (slider, groove));
    slider.mouseDrag (at (slider, groove + juce::Point<float> (60.0f, 0.0f)));
    slider.mouseDrag (at (slider, groove + juce::Point<float> (-90.0f, 3.0f)));
    slider.mouseUp (at (slider, groove));
    EXPECT_EQ (record.events(), "");
    EXPECT_NEAR (norm (lowCut), 0.25f, 1e-5f);
    EXPECT_NEAR (norm (highCut), 0.75f, 1e-5f);
}

TEST_F (TwoHandleSliderTest, TakesPressesOnlyWithin15PixelsOfItsOutline)
{
    slider.setSize (217, 50); // tall enough for an inside far from the outline
    struct Case
    {
        int x, y;
        bool taken;
    };
    const Case cases[] = {
        { 108, 0, true }, { 108, 15, true }, { 108, 16, false }, { 108, 25, false },
        { 108, 35, true }, { 60, 49, true }, { 0, 0, true },     { 8, 25, true }, // near the rounded end
        { 45, 25, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (slider.hitTest (c.x, c.y), c.taken) << c.x << ", " << c.y;

    // What it does not take goes to the component behind it.
    EXPECT_EQ (panel.getComponentAt (108, 25), &panel);
    EXPECT_EQ (panel.getComponentAt (108, 5), &slider);
}

TEST_F (TwoHandleSliderTest, ADoubleClickOnAHandleSetsItsDefaultWithoutAGesture)
{
    registry.setNormValue (lowCut, 0.4f);
    registry.setNormValue (highCut, 0.6f);
    record.clear();

    slider.mouseDoubleClick (at (slider, { 108.0f, 9.0f }, false, 2)); // the groove
    EXPECT_EQ (record.events(), "");

    auto& lower = slider.getLowerHandle();
    slider.mouseDoubleClick (at (lower, centreOf (lower), false, 2));
    EXPECT_NEAR (registry.getValue (lowCut), 20.0f, 1e-3f);
    EXPECT_EQ (record.events(), "S");

    auto& upper = slider.getUpperHandle();
    slider.mouseDoubleClick (at (upper, centreOf (upper), false, 2));
    EXPECT_NEAR (registry.getValue (highCut), 20000.0f, 0.5f);
    EXPECT_EQ (record.events(), "SS");
    EXPECT_FLOAT_EQ (centreOf (upper).x, 208.5f);
}

TEST_F (TwoHandleSliderTest, ADisabledSliderChangesNothingAndIsDrawnAtHalfAlpha)
{
    registry.setNormValue (lowCut, 0.4f);
    registry.setNormValue (highCut, 0.6f);
    record.clear();
    panel.setEnabled (false); // as a section's power switch does

    auto& lower = slider.getLowerHandle();
    auto& upper = slider.getUpperHandle();
    drag (lower, 50.0f);
    drag (upper, -50.0f, true);
    slider.mouseDoubleClick (at (lower, centreOf (lower), false, 2));
    slider.mouseDoubleClick (at (upper, centreOf (upper), false, 2));
    slider.mouseEnter (at (slider, { 108.0f, 9.0f }));

    EXPECT_EQ (record.events(), "");
    EXPECT_NEAR (norm (lowCut), 0.4f, 1e-5f);
    EXPECT_NEAR (norm (highCut), 0.6f, 1e-5f);
    EXPECT_EQ (loCutLabel.getShownText(), "Lo Cut");

    // Switched off while the mouse is over it: leaving still lets the labels go.
    panel.setEnabled (true);
    slider.mouseEnter (at (slider, { 108.0f, 9.0f }));
    panel.setEnabled (false);
    slider.mouseExit (at (slider, { 108.0f, 30.0f }));
    for (int turn = 0; turn < 100 && loCutLabel.getShownText() != "Lo Cut"; ++turn)
        guitest::runMessageLoop (10);
    EXPECT_EQ (loCutLabel.getShownText(), "Lo Cut");

    EXPECT_NEAR (slider.getAlpha(), 0.5f, 0.01f);
    const auto dim = guitest::render (panel);
    EXPECT_TRUE (guitest::pixelIs (dim, 30, 10, plate.withAlpha ((juce::uint8) 0x80), 10));

    panel.setEnabled (true);
    EXPECT_EQ (slider.getAlpha(), 1.0f);
    EXPECT_TRUE (guitest::pixelIs (guitest::render (panel), 30, 10, plate));
    drag (lower, 50.0f);
    EXPECT_NEAR (norm (lowCut), 0.65f, 1e-4f);
}

TEST_F (TwoHandleSliderTest, WithNoTravelADragChangesNothingAndEveryValueStaysFinite)
{
    registry.setNormValue (lowCut, 0.3f);
    registry.setNormValue (highCut, 0.7f);

    for (const int width : { 17, 10, 1 })
    {
        slider.setSize (width, 18);
        EXPECT_LE (slider.getTravel(), 0.0f);
        for (const bool shift : { false, true })
        {
            drag (slider.getLowerHandle(), 100.0f, shift);
            drag (slider.getUpperHandle(), -100.0f, shift);
        }

        EXPECT_NEAR (norm (lowCut), 0.3f, 1e-5f) << width;
        EXPECT_NEAR (norm (highCut), 0.7f, 1e-5f) << width;
        EXPECT_TRUE (std::isfinite (registry.getValue (lowCut)) && std::isfinite (registry.getValue (highCut)));
        EXPECT_TRUE (isFinite (slider.getRangeBar())) << width;
        EXPECT_TRUE (isFinite (slider.getLowerHandle().getLocalFloatBounds())) << width;
        guitest::render (panel);
    }

    // One pixel of travel is a track again: a pixel moves through the whole range.
    slider.setSize (18, 18);
    EXPECT_FLOAT_EQ (slider.getTravel(), 1.0f);
    drag (slider.getLowerHandle(), 0.2f);
    EXPECT_NEAR (norm (lowCut), 0.5f, 1e-4f);
}

TEST_F (TwoHandleSliderTest, TheLinkPushesThePartnerOnTheAudioThreadAndTheSliderShowsItAfterALoopTurn)
{
    registry.setNormValue (highCut, 0.5f);
    block();
    guitest::runMessageLoop();
    auto& lower = slider.getLowerHandle();
    auto& upper = slider.getUpperHandle();

    // Past the high cut: the slider itself does not keep them apart.
    drag (lower, 140.0f);
    EXPECT_NEAR (norm (lowCut), 0.7f, 1e-4f);
    EXPECT_NEAR (norm (highCut), 0.5f, 1e-4f);
    EXPECT_NEAR (centreOf (lower).x, centreFor (0.7f), 0.05f);
    EXPECT_EQ (slider.getRangeBar().getX(), 108.0f) << "the bar starts at whichever centre is left";
    EXPECT_EQ (slider.getRangeBar().getWidth(), 40.0f);

    block(); // the link moves the high cut to stay 0.1 above, on the audio thread
    EXPECT_NEAR (norm (highCut), 0.8f, 1e-4f);
    EXPECT_NEAR (centreOf (upper).x, centreFor (0.5f), 0.05f) << "no component is touched off the message thread";

    guitest::runMessageLoop (40);
    EXPECT_NEAR (centreOf (upper).x, centreFor (0.8f), 0.05f);
    EXPECT_EQ (slider.getRangeBar().getX(), 148.0f);
    EXPECT_EQ (slider.getRangeBar().getWidth(), 20.0f);

    // A host's automation thread likewise.
    std::thread host ([this] { registry.setNormValue (highCut, 0.95f); });
    host.join();
    guitest::runMessageLoop (40);
    EXPECT_NEAR (centreOf (upper).x, centreFor (0.95f), 0.05f);
}

TEST_F (TwoHandleSliderTest, LabelsShowTheValueTextsWhileTheMouseIsOverAndTheirCaptionsSoonAfter)
{
    EXPECT_EQ (loCutLabel.getShownText(), "Lo Cut");
    EXPECT_EQ (hiCutLabel.getShownText(), "Hi Cut");
    registry.setNormValue (highCut, 0.9f);
    EXPECT_EQ (hiCutLabel.getShownText(), "Hi Cut") << "a change while no hold runs stays hidden";

    slider.mouseEnter (at (slider, { 108.0f, 9.0f }));
    EXPECT_EQ (loCutLabel.getShownText(), "20 Hz");
    EXPECT_EQ (hiCutLabel.getShownText(), registry.params.at (highCut).stringFromValue (registry.getValue (highCut), 1));
    EXPECT_TRUE (hiCutLabel.getShownText().endsWith (" kHz"));

    // Onto a handle: an exit and an enter; the hold goes on past the hold time.
    auto& lower = slider.getLowerHandle();
    slider.mouseExit (at (slider, centreOf (lower)));
    slider.mouseEnter (at (lower, centreOf (lower)));
    guitest::runMessageLoop (600);
    EXPECT_EQ (loCutLabel.getShownText(), "20 Hz");

    registry.setValue (lowCut, 440.0f);
    EXPECT_EQ (loCutLabel.getShownText(), "440 Hz");

    // Leaving: the value stays until the label's next tick, at most the hold time away.
    slider.mouseExit (at (lower, { 108.0f, 30.0f }));
    EXPECT_EQ (loCutLabel.getShownText(), "440 Hz");
    EXPECT_EQ (loCutLabel.getTimerInterval(), 500);
    const auto left = juce::Time::getMillisecondCounter();
    for (int turn = 0; turn < 200 && (loCutLabel.getShownText() != "Lo Cut" || hiCutLabel.getShownText() != "Hi Cut"); ++turn)
        guitest::runMessageLoop (10);
    EXPECT_EQ (loCutLabel.getShownText(), "Lo Cut");
    EXPECT_EQ (hiCutLabel.getShownText(), "Hi Cut");
    EXPECT_LE (juce::Time::getMillisecondCounter() - left, 1000u);
}

TEST_F (TwoHandleSliderTest, DrawsGrooveBarAndHandlesInTheirColours)
{
    registry.setNormValue (lowCut, 0.25f);  // centre 58.5
    registry.setNormValue (highCut, 0.75f); // centre 158.5
    const auto image = guitest::render (slider);

    EXPECT_TRUE (guitest::pixelIs (image, 30, 10, plate));          // groove, left of the bar
    EXPECT_TRUE (guitest::pixelIs (image, 190, 10, plate));         // and right of it
    EXPECT_TRUE (guitest::pixelIs (image, 108, 6, grooveOutline));  // its outline
    EXPECT_TRUE (guitest::pixelIs (image, 108, 8, accent));         // the bar between the handles
    EXPECT_TRUE (guitest::pixelIs (image, 108, 10, plate));         // the groove below the bar
    EXPECT_TRUE (guitest::pixelIs (image, 30, 8, plate));           // no bar outside the handles
    EXPECT_TRUE (guitest::pixelIs (image, 108, 2, juce::Colours::transparentBlack)); // above the track
    EXPECT_TRUE (guitest::pixelIs (image, 58, 9, accent));          // a handle's centre dot
    EXPECT_TRUE (guitest::pixelIs (image, 158, 9, accent));

    // The knob cap around the dot: opaque and dark.
    const auto cap = image.getPixelAt (58, 4);
    EXPECT_GT (cap.getAlpha(), 200) << cap.toDisplayString (true);
    EXPECT_LT (cap.getBrightness(), 0.4f) << cap.toDisplayString (true);

    // A disabled handle's dot is faint.
    slider.setEnabled (false);
    EXPECT_LT (guitest::render (slider).getPixelAt (58, 9).getBrightness(), accent.getBrightness() - 0.2f);
}

TEST_F (TwoHandleSliderTest, BuildsPaintsAtOddSizesAndGoesAwayMidDragClosingItsGesture)
{
    for (const auto size : { juce::Point<int> (0, 0), { 1, 1 }, { 3, 3 }, { 17, 240 }, { 240, 17 }, { 5, 0 } })
    {
        slider.setSize (size.x, size.y);
        juce::Image image (juce::Image::ARGB, 260, 260, true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, false);
    }

    record.clear();
    {
        quendril::ParamAttachedLabel lo ("Lo", 500.0f), hi ("Hi", 500.0f);
        auto other = std::make_unique<QuendrilTwoHandleSlider> ("Other", registry.params.at (lowCut), lo,
                                                                 registry.params.at (highCut), hi, registry);
        EXPECT_FLOAT_EQ (other->getTravel(), 250.0f) << "before any layout";
        other->setSize (0, 18);
        EXPECT_FLOAT_EQ (other->getTravel(), 250.0f) << "a layout with no width keeps it";
        other->setBounds (0, 0, 217, 18);
        auto& handle = other->getUpperHandle();
        other->mouseDown (guitest::mouseEvent (handle, { 8.0f, 8.0f }));
        other.reset();
    }
    EXPECT_EQ (record.events(), "BE");

    // Another thread's change after it went reaches nothing.
    std::thread host ([this] { registry.setNormValue (highCut, 0.3f); });
    host.join();
    guitest::runMessageLoop (40);
}

TEST_F (TwoHandleSliderTest, AnUndeclaredParameterFailsTheConstructionAndRegistersNothing)
{
    quendril::ParameterManager::ParamData undeclared;
    undeclared.id = "no_such_parameter";
    quendril::ParamAttachedLabel lo ("Lo", 500.0f), hi ("Hi", 500.0f);

    EXPECT_THROW (QuendrilTwoHandleSlider ("X", registry.params.at (lowCut), lo, undeclared, hi, registry), std::out_of_range);
    registry.setNormValue (lowCut, 0.2f); // would reach a dangling listener
    std::thread host ([this] { registry.setNormValue (lowCut, 0.3f); });
    host.join();
    guitest::runMessageLoop (40);
}
