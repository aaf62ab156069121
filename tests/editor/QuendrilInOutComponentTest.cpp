// The input and output panels on the real processor: their layout at the editor's size and at
// short heights, what they draw before and after a loud block, and the gain fader each moves.
#include "editor/QuendrilInOutComponent.h"
#include "engine/PluginProcessor.h"
#include "toolkit/Fonts.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/framework/parameters/RegistryHost.h"

#include <atomic>
#include <memory>
#include <thread>

namespace
{
// Reference colours that the rendered pixels are compared with. The panel grey and the plate
// differ only slightly, so probes on them pass a tolerance of 2.
const juce::Colour panelGrey (0xFF252627);
const juce::Colour plate (0xFF1C1D20);
const juce::Colour accent (0xFFF9ED80);
const juce::Colour track (0xFF222429);
const juce::Colour clipRed (0xFFA71B1B);

// Samples per block, used both by prepareToPlay and by every buffer that process() builds, so the
// two always agree.
constexpr int blockSize = 512;

// One gain panel as the tests address it: the parameter id it is built with, the meter index
// passed to its constructor, and the caption it should draw.
struct Side
{
    const char* id;
    int meterIndex;
    const char* caption;
};

// Both panels in order, for the tests that must hold on each side; meterIndex 0 also selects the
// input panel in panelFor.
const Side sides[] = { { "input_gain", 0, "IN" }, { "output_gain", 1, "OUT" } };

class InOutPanelTest : public ::testing::Test
{
protected:
    // The processor is prepared before any block runs. Both panels start at 50 by 630, the size
    // the layout and rendering cases treat as the editor's.
    InOutPanelTest()
    {
        processor.prepareToPlay (48000.0, blockSize);
        for (auto* panel : { &input, &output })
            panel->setBounds (0, 0, 50, 630);
    }

    QuendrilInOutComponent& panelFor (const Side& side) { return side.meterIndex == 0 ? input : output; }

    static juce::Slider& faderOf (QuendrilInOutComponent& panel)
    {
        // This depends on the child order: index 1 is the fader, and index 0 is the meter (see
        // meterOf).
        auto* fader = dynamic_cast<juce::Slider*> (panel.getChildComponent (1));
        EXPECT_NE (fader, nullptr) << "the fader lies above the meter";
        return *fader;
    }

    static juce::Component& meterOf (QuendrilInOutComponent& panel)
    {
        auto* meter = dynamic_cast<quendril::QuendrilPeakMeter*> (panel.getChildComponent (0));
        EXPECT_NE (meter, nullptr);
        return *meter;
    }

    /** Presses the fader at `fromY` and drags it vertically to `toY`, in the fader's coordinates. */
    static void drag (juce::Slider& fader, float fromY, float toY)
    {
        // The pointer stays on the fader's vertical centre line, so only the y distance moves the
        // value. The press, one drag step and the release at the end point make up a whole
        // gesture.
        const auto x = (float) fader.getWidth() * 0.5f;
        fader.mouseDown (guitest::mouseEvent (fader, { x, fromY }));
        fader.mouseDrag (guitest::mouseEvent (fader, { x, toY }));
        fader.mouseUp (guitest::mouseEvent (fader, { x, toY }));
    }

    /** One block of the given constant level on both channels, on the audio thread. */
    void process (float level)
    {
        // The buffer is built and processed inside the closure, so processBlock runs on the
        // helper's audio thread and not on the test's thread.
        audio.run ([this, level] {
            juce::AudioBuffer<float> buffer (2, blockSize);
            for (int channel = 0; channel < 2; ++channel)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), level, blockSize);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
        });
    }

    QuendrilAudioProcessor processor;
    quendril::ParameterManager& registry = processor.getParameterManager();
    registry_test::AudioThread audio;
    // Both panels are members built on the one processor, so each test works on the same registry
    // the panels listen to. The third argument is the meter index.
    QuendrilInOutComponent input { processor, "input_gain", 0 };
    QuendrilInOutComponent output { processor, "output_gain", 1 };
};
} // namespace

TEST_F (InOutPanelTest, LayoutFollowsTheHeightAndTheDragSensitivityStaysPositive)
{
    struct Case
    {
        int height;
        juce::Rectangle<int> meter, fader;
        int sensitivity;
    };
    // The sensitivity is the fader's height less its width: 621 - 50 = 571 at the editor's size
    // and 117 - 50 = 67 at height 100. At heights 20 and 0 that difference is negative, and the
    // expected sensitivity is clamped to 1.
    const Case cases[] = {
        { 630, { 0, 0, 50, 607 }, { 0, 1, 50, 621 }, 571 },
        { 100, { 0, 0, 50, 103 }, { 0, 1, 50, 117 }, 67 },
        // The fader is shorter than it is wide: its travel would be negative.
        { 20, { 0, 0, 50, 27 }, { 0, 1, 50, 41 }, 1 },
        { 0, { 0, 0, 50, 8 }, { 0, 1, 50, 22 }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        input.setSize (50, c.height);
        EXPECT_EQ (meterOf (input).getBounds(), c.meter);
        auto& fader = faderOf (input);
        EXPECT_EQ (fader.getBounds(), c.fader);
        EXPECT_EQ (fader.getMouseDragSensitivity(), c.sensitivity);
        // With snapping off, a press only grabs the thumb and does not jump to the pointer. The
        // click test below depends on this.
        EXPECT_FALSE (fader.getSliderSnapsToMousePosition());
    }
}

TEST_F (InOutPanelTest, ADragOfTheFadersTravelFromAnywhereCoversTheWholeRange)
{
    struct Case
    {
        int height;
        float from, distance;
        float expectedGain;
    };
    // Gains run from -48 to 48 dB, so a drag equal to the sensitivity covers all 96 dB. 571 px up
    // from -48 reaches 48, and 285.5 px reaches 0. At height 100, half of 67 is 33.5, which again
    // gives 0. At height 20 the sensitivity is 1, so one pixel spans the whole range.
    const Case cases[] = {
        { 630, 400.0f, 571.0f, 48.0f },
        { 630, 100.0f, 285.5f, 0.0f },
        { 100, 60.0f, 33.5f, 0.0f },
        { 20, 10.0f, 1.0f, 48.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        input.setSize (50, c.height);
        // Each case starts at the bottom of the range, so the expected gain follows from the drag
        // distance alone.
        registry.setValue ("input_gain", -48.0f);
        drag (faderOf (input), c.from, c.from - c.distance);
        EXPECT_NEAR (registry.getValue ("input_gain"), c.expectedGain, 0.011f);
    }
}

TEST_F (InOutPanelTest, AClickOnTheTrackAwayFromTheThumbLeavesTheGainAlone)
{
    registry.setValue ("output_gain", 6.0f);
    auto& fader = faderOf (output);
    // Two presses without movement, one near the bottom and one near the top of the track. Because
    // the fader does not snap to the pointer, neither may change the 6 dB value.
    drag (fader, 580.0f, 580.0f);
    drag (fader, 30.0f, 30.0f);
    EXPECT_EQ (registry.getValue ("output_gain"), 6.0f);
}

TEST_F (InOutPanelTest, EachPanelMovesItsOwnGainAndShowsItsChanges)
{
    for (const auto& side : sides)
    {
        SCOPED_TRACE (side.id);
        // The other panel's gain is held at 0, to show that a drag moves only this panel's own
        // parameter.
        const juce::String other = side.meterIndex == 0 ? "output_gain" : "input_gain";
        auto& fader = faderOf (panelFor (side));
        registry.setValue (side.id, -48.0f);
        registry.setValue (other, 0.0f);

        // Three quarters of the 571 px travel, starting from -48, gives -48 + 0.75 × 96 = 24 dB.
        drag (fader, 300.0f, 300.0f - 571.0f * 0.75f);
        EXPECT_NEAR (registry.getValue (side.id), 24.0f, 0.011f);
        EXPECT_EQ (registry.getValue (other), 0.0f);

        // On the message thread at once; from a host's thread after the loop has turned.
        registry.setValue (side.id, -12.0f);
        // A value set on the message thread reaches the fader before setValue returns.
        EXPECT_EQ (fader.getValue(), -12.0);

        // The value is set from a plain thread that is then joined. It reaches the fader only
        // through the message loop, which is polled here for up to 100 turns of 5 ms.
        std::thread host ([this, &side] { registry.setValue (side.id, 30.0f); });
        host.join();
        for (int turn = 0; turn < 100 && fader.getValue() != 30.0; ++turn)
            guitest::runMessageLoop (5);
        EXPECT_EQ (fader.getValue(), 30.0);
        // The other side's fader still shows the 0 that was set at the start of this iteration.
        EXPECT_EQ (faderOf (side.meterIndex == 0 ? output : input).getValue(), 0.0);
    }
}

TEST_F (InOutPanelTest, AtItsSizeThePanelDrawsItsGreyThePlatesTheTrackAndTheCaption)
{
    for (const auto& side : sides)
    {
        SCOPED_TRACE (side.caption);
        auto& panel = panelFor (side);
        registry.setValue (side.id, 0.0f);
        const auto image = guitest::render (panel);

        // The greys differ by a few steps only: probed closely.
        constexpr int close = 2;
        EXPECT_TRUE (guitest::pixelIs (image, 2, 300, panelGrey, close));
        EXPECT_TRUE (guitest::pixelIs (image, 25, 2, panelGrey, close));
        // Cells and columns of both channels, no frame and, before any audio, no bar.
        for (const auto x : { 12, 37 })
        {
            EXPECT_TRUE (guitest::pixelIs (image, x, 8, plate, close));
            EXPECT_TRUE (guitest::pixelIs (image, x, 200, plate, close));
            EXPECT_TRUE (guitest::pixelIs (image, x, 600, plate, close));
        }
        EXPECT_TRUE (guitest::pixelIs (image, 7, 200, panelGrey, close)) << "the frame is transparent";
        // x 25 is the panel's horizontal centre, the line the fader's track is probed on.
        EXPECT_TRUE (guitest::pixelIs (image, 25, 100, track, close));
        // 0 dB: the thumb's centre dot halfway along the travel of 571 from y 26.
        EXPECT_TRUE (guitest::pixelIs (image, 25, 311, accent));

        // The caption in the square below the travel, white on the panel's grey.
        const auto captionImage = [] (const juce::String& text) {
            // The expected caption is drawn the same way on a blank 50 by 630 image: white
            // InterBold at 12 pt, centred in the 50 px square at y 587. Only rows 604 to 629 are
            // compared, the part of that square inside the panel.
            juce::Image expected (juce::Image::ARGB, 50, 630, true);
            juce::Graphics g (expected);
            g.fillAll (panelGrey);
            g.setColour (juce::Colours::white);
            g.setFont (quendril::InterBold.withPointHeight (12.0f));
            g.drawText (text, juce::Rectangle<float> (0.0f, 587.0f, 50.0f, 50.0f), juce::Justification::centred, true);
            return expected;
        };
        const juce::Rectangle<int> captionArea (0, 604, 50, 26);
        for (const auto& caption : { juce::String ("IN"), juce::String ("OUT") })
        {
            const auto expected = captionImage (caption);
            int differing = 0;
            for (int y = captionArea.getY(); y < captionArea.getBottom(); ++y)
                for (int x = 0; x < captionArea.getWidth(); ++x)
                    differing += guitest::near (image.getPixelAt (x, y), expected.getPixelAt (x, y)) ? 0 : 1;
            // The panel's own caption must match every pixel of the area. The other caption must
            // differ in more than 10 pixels, which shows the comparison can tell the two apart.
            if (caption == side.caption)
                EXPECT_EQ (differing, 0) << caption;
            else
                EXPECT_GT (differing, 10) << caption;
        }
    }
}

TEST_F (InOutPanelTest, AfterALoudBlockEachMeterShowsItsOwnLevels)
{
    // With the output turned right down, only the input meter rises to the top and clips.
    registry.setValue ("output_gain", -48.0f);
    for (int i = 0; i < 20; ++i)
        process (0.0f);
    // After twenty silent blocks, one block at 2.0 drives both channels to twice full scale.
    process (2.0f);

    const auto in = guitest::render (input);
    const auto out = guitest::render (output);
    for (const auto x : { 12, 37 })
    {
        // The input clips on both channels. The output, cut by 48 dB, keeps its plates unlit.
        EXPECT_TRUE (guitest::pixelIs (in, x, 8, clipRed));
        EXPECT_TRUE (guitest::pixelIs (in, x, 30, accent));
        EXPECT_TRUE (guitest::pixelIs (in, x, 590, accent));

        EXPECT_TRUE (guitest::pixelIs (out, x, 8, plate, 2));
        EXPECT_TRUE (guitest::pixelIs (out, x, 300, plate, 2));
    }
    // The bars glow in their colour just beside the columns.
    EXPECT_GT (in.getPixelAt (6, 300).getGreen(), panelGrey.getGreen() + 8);
}

TEST_F (InOutPanelTest, BuildingPaintingAndDestroyingWhileAnotherThreadMovesTheGainsLogsNoAssertion)
{
    std::atomic<bool> stop { false };
    std::thread host ([this, &stop] {
        // The host thread cycles both gains through the normalised values 0, 0.1 and so on up to
        // 1.0, as fast as it can, until it is told to stop.
        for (int i = 0; ! stop.load(); ++i)
            for (const auto* id : { "input_gain", "output_gain" })
                registry.setNormValue (id, (float) (i % 11) / 10.0f);
    });

    for (int round = 0; round < 20; ++round)
        for (const auto& side : sides)
        {
            auto panel = std::make_unique<QuendrilInOutComponent> (processor, side.id, side.meterIndex);
            // Even rounds use the editor's height. Odd rounds use 17, a height below every case in
            // the layout test.
            panel->setSize (50, round % 2 == 0 ? 630 : 17);
            guitest::render (*panel);
            // A short loop turn lets pending updates arrive while the panel is alive. The panel is
            // then destroyed at the end of the iteration.
            guitest::runMessageLoop (2);
        }

    stop = true;
    host.join();
    guitest::runMessageLoop (30); // nothing may arrive for the destroyed panels
}

TEST_F (InOutPanelTest, AnUndeclaredIdentifierFailsConstruction)
{
    // An id the registry does not declare makes the constructor throw std::out_of_range instead of
    // building a panel.
    EXPECT_THROW (QuendrilInOutComponent (processor, "no_such_gain", 0), std::out_of_range);
}
