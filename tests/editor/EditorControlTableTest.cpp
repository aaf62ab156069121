// Every bound control of the whole editor in one table: where it lies in the design space, what
// it draws there, which parameter a host change of moves it (and nothing else), and which one the
// control itself moves. Captions, accents and rectangles are written here as the design gives
// them, not read from the code.
#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"
#include "toolkit/ColourIds.h"
#include "toolkit/Handle.h"
#include "toolkit/MultiStateButton.h"
#include "toolkit/QuendrilRotarySlider.h"
#include "toolkit/QuendrilTwoHandleSlider.h"
#include "toolkit/ResetToggleButton.h"
#include "toolkit/ToggleButtonWithValueMeter.h"
#include "tests/toolkit/ControlTestSupport.h"
#include "tests/toolkit/ParameterSliderTestSupport.h"

#include <functional>
#include <memory>
#include <vector>

namespace
{
enum class Kind
{
    knob,        // a rotary knob with its caption: dragged
    fader,       // the input/output fader: dragged
    textSlider,  // a text box that steps on a click, without a gesture
    toggle,      // any bound on/off button: clicked
    selector,    // the distortion type's three buttons: the next one clicked, without a gesture
    combo,       // a step's click-through selector: clicked
    stepToggle,  // a step's power toggle, whose ring shows the trim and its multiplier: clicked
    rangeLow,    // the lower handle of a range slider: dragged
    rangeHigh,   // its upper handle
    slopePair    // a filter's 12dB/24dB pair, bound through a hidden toggle: the other one clicked
};

struct Row
{
    std::string name;
    Kind kind;
    juce::String parameter;
    const char* caption; // for knobs: drawn under the body
    juce::Rectangle<int> bounds; // in the 1250 x 750 design space
    juce::Colour accent;
    bool bipolar = false;
    /** Where a host change of the parameter may show besides the control itself. */
    std::vector<juce::Rectangle<int>> alsoShownIn {};
    /** Plain values set before the editor opens (the step-length knob that Sync shows). */
    std::vector<std::pair<juce::String, float>> before {};
};

void PrintTo (const Row& row, std::ostream* os) { *os << row.name; }

// The panels' places in the design space.
const juce::Point<int> rhythm { 70, 110 }, master { 773, 110 }, sequencer { 70, 200 }, distortion { 70, 350 },
    delay { 350, 350 }, reverb { 350, 550 }, filter { 910, 350 }, input { 10, 110 }, output { 1191, 110 };

juce::Rectangle<int> in (juce::Point<int> panel, int x, int y, int w, int h) { return { panel.x + x, panel.y + y, w, h }; }

const juce::Colour rhythmGreen { 0xFF28E159 }, masterYellow { 0xFFF9ED80 }, distortionRed { 0xFFFF7C73 },
    delayOrange { 0xFFEDAA2C }, reverbBlue { 0xFF4CCAF0 }, filterRed { 0xFFFF5454 }, stepGreen { 0xFF28E159 };

const juce::Rectangle<int> wholeEditor { 0, 0, 1250, 750 };
/** The sixteen step toggles, whose rings show the trim and its multiplier. */
const juce::Rectangle<int> stepRings { 155, 239, 1020, 34 };

std::vector<Row> effectRows (const char* section, juce::Point<int> panel, juce::Colour accent,
                             const char* const (&knobs)[5][2])
{
    const juce::String s (section);
    std::vector<Row> rows {
        { s.toStdString() + "_power", Kind::toggle, s + "_power", "", in (panel, 8, 8, 25, 25), accent, false,
          { in (panel, 0, 0, 550, 190) } },
        { s.toStdString() + "_mix_lock", Kind::toggle, s + "_mix_lock", "", in (panel, 522, 49, 20, 18), accent },
        { s.toStdString() + "_freq_end", Kind::rangeLow, s + "_freq_end", "", in (panel, 185, 158, 175, 18), accent },
        { s.toStdString() + "_freq_start", Kind::rangeHigh, s + "_freq_start", "", in (panel, 185, 158, 175, 18), accent },
    };
    const int xs[] = { 30, 134, 239, 344, 449 };
    for (int i = 0; i < 5; ++i)
        rows.push_back ({ s.toStdString() + "_" + knobs[i][1], Kind::knob, s + "_" + knobs[i][1], knobs[i][0],
                          in (panel, xs[i], 55, 75, 89), accent });
    return rows;
}

std::vector<Row> allRows()
{
    std::vector<Row> rows {
        // Header and the Pre/Post selector laid over the sequencer.
        { "power", Kind::toggle, "power", "", { 12, 25, 48, 48 }, {}, false, { wholeEditor } },
        { "pre_post_sequencer", Kind::textSlider, "pre_post_sequencer", "", { 83, 210, 32, 20 }, {} },

        // Rhythm.
        { "rhythm_step_size", Kind::knob, "rhythm_step_size", "Step Size", in (rhythm, 122, -1, 62, 82), rhythmGreen,
          false, {}, { { "rhythm_loop_sync", 1.0f } } },
        { "rhythm_loop_size", Kind::knob, "rhythm_loop_size", "Step Size", in (rhythm, 122, -1, 62, 82), rhythmGreen,
          false, {}, { { "rhythm_loop_sync", 0.0f } } },
        { "rhythm_loop_sync", Kind::toggle, "rhythm_loop_sync", "", in (rhythm, 173, 2, 32, 20), {}, false,
          { in (rhythm, 122, -1, 62, 82) } },
        { "rhythm_wrap", Kind::knob, "rhythm_wrap", "Wrap", in (rhythm, 221, -1, 62, 82), rhythmGreen },
        { "rhythm_attack", Kind::knob, "rhythm_attack", "Fade In", in (rhythm, 320, -1, 62, 82), rhythmGreen },
        { "rhythm_release", Kind::knob, "rhythm_release", "Fade Out", in (rhythm, 419, -1, 62, 82), rhythmGreen },
        { "rhythm_skew", Kind::knob, "rhythm_skew", "Skew", in (rhythm, 519, -1, 62, 82), rhythmGreen, true },
        { "rhythm_trim", Kind::knob, "rhythm_trim", "Trim", in (rhythm, 618, -1, 62, 82), rhythmGreen, false, { stepRings } },
        { "rhythm_trim_mult", Kind::textSlider, "rhythm_trim_mult", "", in (rhythm, 668, 2, 25, 20), {}, false, { stepRings } },

        // Master.
        { "master_width", Kind::knob, "master_width", "Width", in (master, 113, -1, 62, 82), masterYellow },
        { "master_mix", Kind::knob, "master_mix", "Mix", in (master, 186, -1, 62, 82), masterYellow },
        // On: off, its icon is the accent at half alpha over the plate.
        { "master_mix_lock", Kind::toggle, "master_mix_lock", "", in (master, 255, 29, 23, 23), masterYellow, false, {},
          { { "master_mix_lock", 1.0f } } },
        { "master_wet_solo", Kind::toggle, "master_wet_solo", "", in (master, 305, 27, 26, 26), masterYellow },
        { "master_limiter", Kind::toggle, "master_limiter", "", in (master, 357, 27, 26, 26), masterYellow },

        // Distortion.
        { "distortion_power", Kind::toggle, "distortion_power", "", in (distortion, 9, 8, 25, 28), distortionRed, false,
          { in (distortion, 0, 0, 270, 390) } },
        { "distortion_drive", Kind::knob, "distortion_drive", "Drive", in (distortion, 30, 61, 75, 89), distortionRed },
        { "distortion_gain", Kind::knob, "distortion_gain", "Gain", in (distortion, 164, 61, 75, 89), distortionRed, true },
        { "distortion_mix", Kind::knob, "distortion_mix", "Mix", in (distortion, 94, 182, 90, 104), distortionRed },
        { "distortion_mix_lock", Kind::toggle, "distortion_mix_lock", "", in (distortion, 179, 170, 20, 18), distortionRed },
        { "distortion_type", Kind::selector, "distortion_type", "", in (distortion, 62, 310, 140, 40), {} },

        // Filter.
        { "filter_power", Kind::toggle, "filter_power", "", in (filter, 8, 8, 25, 25), filterRed, false,
          { in (filter, 0, 0, 270, 390) } },
        { "filter_locut_freq", Kind::knob, "filter_locut_freq", "Frequency", in (filter, 30, 61, 75, 89), filterRed },
        { "filter_hicut_freq", Kind::knob, "filter_hicut_freq", "Frequency", in (filter, 173, 61, 75, 89), filterRed },
        { "filter_locut_res", Kind::knob, "filter_locut_res", "Resonance", in (filter, 30, 191, 75, 89), filterRed },
        { "filter_hicut_res", Kind::knob, "filter_hicut_res", "Resonance", in (filter, 173, 191, 75, 89), filterRed },
        { "filter_locut_slope", Kind::slopePair, "filter_locut_slope", "", in (filter, 32, 319, 26, 26), filterRed, false,
          { in (filter, 73, 319, 26, 26) } },
        { "filter_hicut_slope", Kind::slopePair, "filter_hicut_slope", "", in (filter, 176, 319, 26, 26), filterRed, false,
          { in (filter, 217, 319, 26, 26) } },

        // Input and output.
        { "input_gain", Kind::fader, "input_gain", "", in (input, 0, 1, 50, 621), {} },
        { "output_gain", Kind::fader, "output_gain", "", in (output, 0, 1, 50, 621), {} },
    };

    const char* const delayKnobs[5][2] = { { "Time", "time" }, { "Feedback", "feedback" }, { "Damp", "damp" },
                                           { "Detune", "detune" }, { "Mix", "mix" } };
    const char* const reverbKnobs[5][2] = { { "Time", "time" }, { "Size", "size" }, { "Damp", "damp" },
                                            { "Width", "width" }, { "Mix", "mix" } };
    for (auto& row : effectRows ("delay", delay, delayOrange, delayKnobs))
        rows.push_back (row);
    for (auto& row : effectRows ("reverb", reverb, reverbBlue, reverbKnobs))
        rows.push_back (row);

    // The sixteen step columns, 65 units apart from x 70 of the sequencer panel.
    for (int i = 0; i < 16; ++i)
    {
        const auto n = juce::String (i + 1);
        const auto column = in (sequencer, 70 + 65 * i, 40, 65, 100).getPosition();
        rows.push_back ({ "power_" + n.toStdString(), Kind::stepToggle, "power_" + n, "", in (column, 19, 3, 26, 26), stepGreen });
        rows.push_back ({ "volume_" + n.toStdString(), Kind::combo, "volume_" + n, "", in (column, 0, 34, 65, 33), stepGreen });
        // The cut-off selector draws its slope icons, not the accent.
        rows.push_back ({ "filter_" + n.toStdString(), Kind::combo, "filter_" + n, "", in (column, 0, 66, 65, 33), {} });
    }
    return rows;
}

const std::vector<Row> rows = allRows();

bool isKnobRow (const Row& row) { return row.kind == Kind::knob; }

/** What the host hears of every parameter: the index and one letter per event (B gesture begin,
    S value, E gesture end). */
class EveryParameterRecord : public juce::AudioProcessorListener
{
public:
    std::vector<std::pair<int, char>> heard;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { heard.push_back ({ index, 'S' }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { heard.push_back ({ index, 'B' }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { heard.push_back ({ index, 'E' }); }

    /** The letters of one parameter, and whether any other parameter was heard. */
    std::string of (int index, bool& others) const
    {
        std::string letters;
        others = false;
        for (const auto& [i, letter] : heard)
            if (i == index)
                letters += letter;
            else
                others = true;
        return letters;
    }
};

class EditorControlTable : public ::testing::TestWithParam<Row>
{
protected:
    void SetUp() override
    {
        // Every knob's parameter at a value of its own, so a knob bound to another's parameter
        // shows a different arc; the rings at a trim and multiplier that look unlike each other.
        for (size_t i = 0; i < rows.size(); ++i)
            if (isKnobRow (rows[i]))
                registry.setNormValue (rows[i].parameter, 0.15f + 0.05f * (float) (i % 10));
        registry.setNormValue ("rhythm_trim", 0.3f);
        registry.setValue ("rhythm_trim_mult", 2.0f);
        for (const auto& [id, value] : GetParam().before)
            registry.setValue (id, value);

        editor.reset (dynamic_cast<QuendrilAudioProcessorEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
        space = editor->getChildComponent (0);
        processor.addListener (&record);
    }

    void TearDown() override
    {
        processor.removeListener (&record);
        editor.reset();
    }

    juce::Rectangle<int> inSpace (juce::Component& c) { return space->getLocalArea (&c, c.getLocalBounds()); }

    /** The showing component whose bounds are the row's rectangle: found from its centre as the
        mouse would, or (a range slider, whose groove lets clicks through) among all of them. */
    juce::Component* control()
    {
        const auto& bounds = GetParam().bounds;
        for (auto* c = space->getComponentAt (bounds.getCentre()); c != nullptr && c != space; c = c->getParentComponent())
            if (inSpace (*c) == bounds)
                return c;
        if (GetParam().kind != Kind::rangeLow && GetParam().kind != Kind::rangeHigh)
            return nullptr;
        std::function<juce::Component* (juce::Component&)> search = [&] (juce::Component& parent) -> juce::Component* {
            for (auto* child : parent.getChildren())
            {
                if (child->isVisible() && inSpace (*child) == bounds)
                    return child;
                if (auto* found = search (*child))
                    return found;
            }
            return nullptr;
        };
        return search (*space);
    }

    juce::Image renderSpace() { return guitest::render (*space); }

    /** The row's knob as the design builds it, bound to the row's parameter, drawn alone on the
        given ground. */
    juce::Image reference (juce::Colour ground)
    {
        const auto& row = GetParam();
        juce::Component holder;
        holder.setLookAndFeel (&lnf);
        holder.setSize (row.bounds.getWidth(), row.bounds.getHeight());
        std::unique_ptr<juce::Component> widget;
        if (row.kind == Kind::knob)
        {
            auto knob = std::make_unique<quendril::QuendrilRotarySlider> (row.caption, registry, row.parameter);
            knob->setColour (juce::Slider::rotarySliderFillColourId, row.accent);
            knob->bipolar = row.bipolar;
            widget = std::move (knob);
        }
        else
        {
            auto toggle = std::make_unique<quendril::ToggleButtonWithValueMeter> (registry, "rhythm_trim", "rhythm_trim_mult",
                                                                                  row.parameter);
            toggle->setColour (quendril::ColourIds::ValueMeterToggle::ring, row.accent);
            toggle->setColour (quendril::ColourIds::ValueMeterToggle::centreOnHovered, row.accent.withMultipliedBrightness (1.3f));
            widget = std::move (toggle);
        }
        holder.addAndMakeVisible (*widget);
        widget->setBounds (holder.getLocalBounds());
        juce::Image image (juce::Image::ARGB, holder.getWidth(), holder.getHeight(), true);
        {
            juce::Graphics g (image);
            g.fillAll (ground);
            holder.paintEntireComponent (g, false);
        }
        holder.removeChildComponent (widget.get());
        holder.setLookAndFeel (nullptr);
        return image;
    }

    /** The box around every pixel that differs between the two images; empty when none does. */
    static juce::Rectangle<int> changed (const juce::Image& a, const juce::Image& b)
    {
        juce::Rectangle<int> box;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (! guitest::near (a.getPixelAt (x, y), b.getPixelAt (x, y), 2))
                    box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
        return box;
    }

    /** Moves the control the way a user moves it. */
    void operate (juce::Component& c)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        const auto press = [] (juce::Component& target, juce::Point<float> from, juce::Point<float> to) {
            target.mouseDown (guitest::mouseEvent (target, from));
            target.mouseDrag (guitest::mouseEvent (target, (from + to) / 2.0f));
            target.mouseDrag (guitest::mouseEvent (target, to));
            target.mouseUp (guitest::mouseEvent (target, to));
        };
        switch (GetParam().kind)
        {
            case Kind::knob:
            case Kind::fader:
                press (c, centre, centre - juce::Point<float> (0.0f, 100.0f));
                break;
            case Kind::rangeLow:
            case Kind::rangeHigh:
            {
                auto& slider = dynamic_cast<quendril::QuendrilTwoHandleSlider&> (c);
                auto& handle = GetParam().kind == Kind::rangeLow ? slider.getLowerHandle() : slider.getUpperHandle();
                const auto at = [&handle] (juce::Point<float> inSlider) {
                    return guitest::mouseEvent (handle, inSlider - handle.getPosition().toFloat());
                };
                const auto start = handle.getBounds().getCentre().toFloat();
                const auto dx = GetParam().kind == Kind::rangeLow ? 20.0f : -20.0f;
                slider.mouseDown (at (start));
                slider.mouseDrag (at (start + juce::Point<float> (dx / 2.0f, 1.0f)));
                slider.mouseDrag (at (start + juce::Point<float> (dx, 0.0f)));
                slider.mouseUp (at (start + juce::Point<float> (dx, 0.0f)));
                break;
            }
            case Kind::selector:
            {
                // The first of the three that is off.
                for (auto* child : c.getChildren())
                    if (auto* button = dynamic_cast<quendril::ResetToggleButton*> (child); button != nullptr && ! button->getToggleState())
                    {
                        control_test::click (*button);
                        break;
                    }
                break;
            }
            case Kind::slopePair:
            {
                auto& twelve = dynamic_cast<juce::Button&> (c);
                auto* other = dynamic_cast<juce::Button*> (space->getComponentAt (GetParam().alsoShownIn.at (0).getCentre()));
                ASSERT_NE (other, nullptr);
                control_test::click (twelve.getToggleState() ? *other : twelve);
                break;
            }
            case Kind::textSlider:
            case Kind::toggle:
            case Kind::combo:
            case Kind::stepToggle:
                control_test::click (c);
                break;
        }
    }

    /** What the host should hear when the control is moved once: a value inside one gesture;
        a drag's values, however many, inside one; the text box's step and the type buttons'
        writes (the button the radio group turns off reports first) without one. */
    ::testing::AssertionResult heardOnce (const std::string& heard) const
    {
        const auto values = heard.find_first_not_of ('S') == std::string::npos && ! heard.empty();
        bool expected = false;
        switch (GetParam().kind)
        {
            case Kind::textSlider:
                expected = heard == "S";
                break;
            case Kind::selector:
                expected = values;
                break;
            case Kind::knob:
            case Kind::fader:
            case Kind::rangeLow:
            case Kind::rangeHigh:
                expected = heard.size() >= 3 && heard.front() == 'B' && heard.back() == 'E'
                        && heard.substr (1, heard.size() - 2).find_first_not_of ('S') == std::string::npos;
                break;
            case Kind::toggle:
            case Kind::combo:
            case Kind::stepToggle:
            case Kind::slopePair:
                expected = heard == "BSE";
                break;
        }
        if (expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the host heard \"" << heard << "\"";
    }

    QuendrilAudioProcessor processor;
    quendril::ParameterManager& registry = processor.getParameterManager();
    std::unique_ptr<QuendrilAudioProcessorEditor> editor;
    juce::Component* space = nullptr;
    EveryParameterRecord record;
    PluginLookAndFeel lnf;
};

std::string rowName (const ::testing::TestParamInfo<Row>& info) { return info.param.name; }
} // namespace

TEST_P (EditorControlTable, TheControlLiesInItsRectangleAndDrawsItsCaptionAndAccent)
{
    const auto& row = GetParam();
    auto* c = control();
    ASSERT_NE (c, nullptr) << "nothing bounded by " << row.bounds.toString() << " at its centre";
    for (auto* shown = c; shown != space; shown = shown->getParentComponent())
        EXPECT_TRUE (shown->isVisible());

    const auto image = renderSpace().getClippedImage (row.bounds);
    if (row.kind == Kind::knob)
    {
        // Away from the edges, where a neighbour's glow or a box laid over the corner may reach.
        const auto inner = image.getBounds().reduced (8).withTrimmedTop (12).withTrimmedRight (6);
        EXPECT_TRUE (slider_test::sameInRegion (image, reference (juce::Colours::transparentBlack), inner, 10));
    }
    else if (row.kind == Kind::stepToggle)
    {
        const auto column = (row.bounds.getX() - 159) / 65;
        const auto ground = column % 2 == 1 ? juce::Colour (0xFF31333A) : juce::Colour (0xFF252627);
        EXPECT_TRUE (slider_test::sameInRegion (image, reference (ground), image.getBounds(), 16));
    }
    else if (! row.accent.isTransparent())
    {
        EXPECT_GT (slider_test::strongestAlphaOf (image, image.getBounds(), row.accent, 16), 0x60);
    }
}

TEST_P (EditorControlTable, AHostChangeOfTheParameterMovesThisControlAndNoOther)
{
    const auto& row = GetParam();
    auto* c = control();
    ASSERT_NE (c, nullptr);
    guitest::runMessageLoop();
    const auto before = renderSpace();

    const auto normalised = registry.getNormalizedValue (row.parameter);
    registry.setNormValue (row.parameter, normalised < 0.5f ? 0.85f : 0.1f);
    ASSERT_NE (registry.getNormalizedValue (row.parameter), normalised);
    guitest::runMessageLoop();
    const auto box = changed (before, renderSpace());

    ASSERT_FALSE (box.isEmpty()) << "nothing moved";
    EXPECT_TRUE (box.intersects (row.bounds)) << box.toString();
    auto allowed = row.bounds.expanded (12);
    for (const auto& area : row.alsoShownIn)
        allowed = allowed.getUnion (area.expanded (12));
    EXPECT_TRUE (allowed.contains (box)) << "changed " << box.toString() << ", allowed " << allowed.toString();
}

TEST_P (EditorControlTable, MovingTheControlMovesItsParameterOnceAndNoOther)
{
    const auto& row = GetParam();
    auto* c = control();
    ASSERT_NE (c, nullptr);
    const auto value = registry.getValue (row.parameter);
    record.heard.clear();

    operate (*c);
    guitest::runMessageLoop(); // the selectors' attachments hear of a press from the message queue

    EXPECT_NE (registry.getValue (row.parameter), value);
    bool others = false;
    EXPECT_TRUE (heardOnce (record.of (registry.getParam (row.parameter)->getParameterIndex(), others)));
    EXPECT_FALSE (others) << "another parameter was moved";
}

INSTANTIATE_TEST_SUITE_P (EveryControl, EditorControlTable, ::testing::ValuesIn (rows), rowName);
