// The host's view of the parameter table: order, identifiers, names, defaults and value texts.
#include "tests/engine/ProcessorFixture.h"

namespace
{
// One row of the host's table: the position in getParameters() and the identifier, display name
// and default text expected there.
struct Expected
{
    // Fixed rows use 0..12 and 61..97; positions 13..60 hold the 48 step parameters, which the
    // loop below computes.
    int index;
    const char* id;
    const char* name;
    const char* defaultText;
};

// Every fixed host parameter; the 48 step parameters are checked by rule below.
const Expected fixedParameters[] = {
    { 0, "power", "Power", "On" },
    { 1, "host_bypass", "Host Bypass", "Off" },
    { 2, "input_gain", "Input Gain", "0.0 dB" },
    { 3, "output_gain", "Output Gain", "0.0 dB" },
    { 4, "rhythm_step_size", "Rhythm Step Size Synced", "1/8" },
    { 5, "rhythm_loop_size", "Rhythm Step Size Free", "10.0 hz" },
    { 6, "rhythm_loop_sync", "Rhythm Loop Sync", "On" },
    { 7, "rhythm_wrap", "Rhythm Wrap", "16 steps" },
    { 8, "rhythm_attack", "Fade In", "10 %" },
    { 9, "rhythm_release", "Fade Out", "50 %" },
    { 10, "rhythm_skew", "Rhythm Skew", "0 %" },
    { 11, "rhythm_trim", "Rhythm Trim", "100 %" },
    { 12, "rhythm_trim_mult", "Trim Multiplier", "1x" },
    { 61, "distortion_power", "Distortion Power", "On" },
    { 62, "distortion_drive", "Distortion Drive", "10 %" },
    { 63, "distortion_gain", "Distortion Gain", "0.0 dB" },
    { 64, "distortion_type", "Distortion Type", "Natural" },
    { 65, "distortion_mix", "Distortion Mix", "50 %" },
    { 66, "distortion_mix_lock", "Distortion Mix Lock", "On" },
    { 67, "delay_power", "Delay Power", "On" },
    { 68, "delay_time", "Delay Time", "1/8" },
    { 69, "delay_feedback", "Delay Feedback", "25 %" },
    { 70, "delay_damp", "Delay Damp Freq", "5.0 kHz" },
    { 71, "delay_detune", "Delay Detune", "100 %" },
    { 72, "delay_mix", "Delay Mix", "25 %" },
    { 73, "delay_mix_lock", "Delay Mix Lock", "On" },
    { 74, "delay_freq_start", "Delay Filter High Frequency", "20.0 kHz" },
    { 75, "delay_freq_end", "Delay Filter Low Frequency", "20 Hz" },
    { 76, "reverb_power", "Reverb Power", "On" },
    { 77, "reverb_time", "Reverb Time", "2.5 s" },
    { 78, "reverb_size", "Reverb Size", "50 %" },
    { 79, "reverb_damp", "Reverb Damp Freq", "5.0 kHz" },
    { 80, "reverb_width", "Reverb Width", "100 %" },
    { 81, "reverb_mix", "Reverb Mix", "25 %" },
    { 82, "reverb_mix_lock", "Reverb Mix Lock", "On" },
    { 83, "reverb_freq_start", "Reverb Filter High Frequency", "20.0 kHz" },
    { 84, "reverb_freq_end", "Reverb Filter Low Frequency", "20 Hz" },
    { 85, "filter_power", "Filter Power", "On" },
    { 86, "filter_locut_freq", "Filter Lo-Cut Freq", "20 Hz" },
    { 87, "filter_locut_res", "Filter Lo-Cut Res", "0 %" },
    { 88, "filter_locut_slope", "Filter Lo-Cut Slope", "12dB" },
    { 89, "filter_hicut_freq", "Filter Hi-Cut Freq", "20.0 kHz" },
    { 90, "filter_hicut_res", "Filter Hi-Cut Res", "0 %" },
    { 91, "filter_hicut_slope", "Filter Hi-Cut Slope", "12dB" },
    { 92, "master_width", "Master Width", "100 %" },
    { 93, "master_mix", "Master Mix", "100 %" },
    { 94, "master_mix_lock", "Master Mix Lock", "Off" },
    { 95, "master_wet_solo", "Master Wet Solo", "Off" },
    { 96, "master_limiter", "Master Limiter Power", "Off" },
    { 97, "pre_post_sequencer", "Sequencer Pre/Post Effects", "Pre" },
};

// Fetches the host's parameter at a position as a ranged parameter, throwing runtime_error naming
// the index when the cast yields null, so the test reports a position instead of dereferencing a
// null pointer.
juce::RangedAudioParameter& hostParameter (juce::AudioProcessor& p, int index)
{
    auto* param = dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[index]);
    if (param == nullptr)
        throw std::runtime_error ("no ranged parameter at index " + std::to_string (index));
    return *param;
}

// Checks one host parameter: its identifier, name and default text, plus rules every parameter
// must keep. On a fresh processor the current value equals the default, the label is empty, it is
// automatable and its version hint is 1.
void expectHostParameter (juce::AudioProcessor& p, int index, const juce::String& id,
                          const juce::String& name, const juce::String& defaultText)
{
    // Tags every failure raised below with the identifier, so a failure inside a loop names the
    // parameter.
    SCOPED_TRACE (id.toStdString());
    auto& param = hostParameter (p, index);
    EXPECT_EQ (param.getParameterID(), id);
    // A length of 100 is longer than any expected name, so no name is shortened before comparing.
    EXPECT_EQ (param.getName (100), name);
    // The default text comes through getText on the normalised default, so this also checks the
    // value-to-text conversion at that point.
    EXPECT_EQ (param.getText (param.getDefaultValue(), 100), defaultText);
    EXPECT_FLOAT_EQ (param.getValue(), param.getDefaultValue());
    EXPECT_EQ (param.getLabel(), "");
    EXPECT_TRUE (param.isAutomatable());
    EXPECT_EQ (param.getVersionHint(), 1);

    // Only these four frequency parameters may report themselves as meta parameters; every other
    // one must report false.
    const bool linked = id == "delay_freq_start" || id == "delay_freq_end"
                     || id == "reverb_freq_start" || id == "reverb_freq_end";
    EXPECT_EQ (param.isMetaParameter(), linked);
}
} // namespace

// 98 = 50 fixed rows + 16 steps × 3 parameters, and each must sit at its listed position.
TEST (ParameterTable, HostSeesNinetyEightParametersInTableOrder)
{
    QuendrilAudioProcessor p;
    // ASSERT rather than EXPECT: with a wrong count the index checks below would read the wrong
    // entries or run past the end.
    ASSERT_EQ (p.getParameters().size(), 98);

    for (const auto& e : fixedParameters)
        expectHostParameter (p, e.index, e.id, e.name, e.defaultText);

    // Each step contributes three parameters in this order, and the three arrays are read at the
    // same kind index.
    static const char* const prefixes[] = { "power_", "volume_", "filter_" };
    static const char* const names[] = { "Power ", "Volume ", "Filter " };
    static const char* const defaults[] = { "On", "High", "20kHz" };
    // Step n, kind k sits at 13 + 3(n−1) + k: step 1's power at 13, step 16's filter at 13 + 45 +
    // 2 = 60, filling the gap just before distortion_power at 61.
    for (int n = 1; n <= 16; ++n)
        for (int kind = 0; kind < 3; ++kind)
            expectHostParameter (p, 13 + 3 * (n - 1) + kind, prefixes[kind] + juce::String (n),
                                 names[kind] + juce::String (n), defaults[kind]);
}

// rhythm_reset exists as a value (reads 0) but is not a host parameter: getParam returns null and
// no host entry carries its identifier. Bypass is served by host_bypass, and step sets are indexed
// 0..15.
TEST (ParameterTable, ResetIsAHiddenValueAndBypassIsTheHostBypass)
{
    QuendrilAudioProcessor p;
    auto& params = p.getParameterManager();

    EXPECT_EQ (params.getParam ("rhythm_reset"), nullptr);
    EXPECT_EQ (params.getValue ("rhythm_reset"), 0.0f);
    for (auto* param : p.getParameters())
        EXPECT_NE (dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID(), "rhythm_reset");

    EXPECT_EQ (p.getBypassParameter(), params.getParam ("host_bypass"));
    // Index 15 is the sixteenth step, so its filter identifier is filter_16; 16 is one past the
    // end and must throw out_of_range.
    EXPECT_EQ (p.getStepParameterSet (15)[StepParamSet::Filter].id, "filter_16");
    EXPECT_THROW (p.getStepParameterSet (16), std::out_of_range);
}

TEST (ParameterTable, ValueTextsAtChosenPoints)
{
    QuendrilAudioProcessor p;
    auto& params = p.getParameterManager();

    struct Case { const char* id; float value; const char* text; };
    const Case cases[] = {
        { "rhythm_wrap", 1, "1 step" },       { "rhythm_wrap", 2, "2 steps" },
        { "delay_damp", 999.9f, "999 Hz" },   { "delay_damp", 1000, "1.0 kHz" },
        { "filter_hicut_freq", 20000, "20.0 kHz" }, { "filter_locut_freq", 20, "20 Hz" },
        { "distortion_drive", 10.5f, "10 %" }, { "rhythm_skew", -35, "-35 %" },
        { "input_gain", -6, "-6.0 dB" },     { "reverb_time", 2.5f, "2.5 s" },
        { "delay_time", 2, "1/4t" },         { "master_limiter", 1, "On" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* param = params.getParam (c.id);
        ASSERT_NE (param, nullptr);
        // Float texts are checked on the plain value: a round trip through 0..1 may land a hair below 1000.
        const auto& declaration = params.declarations.at (c.id);
        // Non-float declarations go the host's way, plain to normalised and then getText, so
        // choice and bool texts are checked as the host would see them.
        const auto text = declaration.type == quendril::ParameterManager::ParamData::Float
                              ? declaration.stringFromValue (c.value, 100)
                              : param->getText (param->convertTo0to1 (c.value), 100);
        EXPECT_EQ (text, c.text);
    }

    // The hidden reset's declaration still turns values into text; 0.6 reads On and 0.5 reads Off,
    // so exactly 0.5 does not count as on.
    const auto& reset = params.declarations.at ("rhythm_reset");
    EXPECT_EQ (reset.stringFromValue (0.6f, 100), "On");
    EXPECT_EQ (reset.stringFromValue (0.5f, 100), "Off");
}

// Parsing must invert formatting. Each text is turned into a normalised value and then back to
// hertz. The parser accepts a "kHz" suffix, a bare "k" and a plain number taken as hertz.
TEST (ParameterTable, FrequencyTextReadsBackWhatItWrites)
{
    QuendrilAudioProcessor p;
    auto* damp = p.getParameterManager().getParam ("delay_damp");

    struct Case { const char* text; float hertz; };
    const Case cases[] = { { "5.0 kHz", 5000 }, { "440 Hz", 440 }, { "12k", 12000 }, { "800", 800 } };
    // The tolerance scales with the frequency: 1e-4 of 5000 Hz is 0.5 Hz, of 440 Hz 0.044 Hz.
    for (const auto& c : cases)
        EXPECT_NEAR (damp->convertFrom0to1 (damp->getValueForText (c.text)), c.hertz, c.hertz * 1e-4f) << c.text;
}

// The middle of the normalised range lands on the defaults for loop size (10) and reverb time
// (2.5). For reverb_damp it lands on 632.46 Hz, and 10 Hz and 25000 Hz map to the two ends.
TEST (ParameterTable, RangesMapTheirCentresAndWindows)
{
    QuendrilAudioProcessor p;
    auto& params = p.getParameterManager();

    EXPECT_NEAR (params.getParam ("rhythm_loop_size")->convertFrom0to1 (0.5f), 10.0f, 1e-4f);
    EXPECT_NEAR (params.getParam ("reverb_time")->convertFrom0to1 (0.5f), 2.5f, 1e-4f);

    auto* damp = params.getParam ("reverb_damp");
    EXPECT_NEAR (damp->convertFrom0to1 (0.5f), 632.46f, 0.01f);
    EXPECT_FLOAT_EQ (damp->convertTo0to1 (10.0f), 0.0f);
    EXPECT_FLOAT_EQ (damp->convertTo0to1 (25000.0f), 1.0f);

    // setValue does not keep these linked frequencies as given: 20 on the start reads back as
    // about 39.905, and 20000 on the end as about 10023.74.
    params.setValue ("delay_freq_start", 20.0f);
    EXPECT_NEAR (params.getValue ("delay_freq_start"), 39.905f, 0.01f);
    params.setValue ("delay_freq_end", 20000.0f);
    EXPECT_NEAR (params.getValue ("delay_freq_end"), 10023.74f, 0.05f);
}

// The processor hands out its own declarations by reference; the same identifier yields the same
// object each time. Only fixed parameters are declared there: a step identifier throws
// out_of_range just as an unknown one does.
TEST (ParameterTable, EditorReadsTheProcessorsOwnDeclarations)
{
    ProcessorFixture fixture;
    const auto& processor = *fixture.processor;
    EXPECT_EQ (&processor.getDeclaration ("delay_freq_end"), &processor.getDeclaration ("delay_freq_end"));
    EXPECT_EQ (processor.getDeclaration ("pre_post_sequencer").choices, juce::StringArray ({ "Pre", "Post" }));
    EXPECT_EQ (processor.getDeclaration ("power").id, "power");
    EXPECT_THROW (processor.getDeclaration ("power_1"), std::out_of_range); // a step's, not a fixed one
    EXPECT_THROW (processor.getDeclaration ("nonexistent"), std::out_of_range);
    EXPECT_EQ (processor.getNumSteps(), 16);
}
