// The plug-in's parameter vocabulary, in host order: fourteen fixed declarations, three per
// sequencer step, then thirty-seven more. Identifiers are stable keys of every saved state.
#include "engine/PluginProcessor.h"
#include "engine/ValueTexts.h"

#include <cmath>

namespace
{
using ParamData = quendril::ParameterManager::ParamData;
using Range = juce::NormalisableRange<float>;
using ParamLink = quendril::ParameterManager::LinkInfo;

// Chooses which ValueTexts functions fill attaches; standard leaves the declaration's own text
// functions as they are, and only frequency also installs a parser.
enum class Text { standard, integer, frequency, steps, onOff };

// One declaration written as an aggregate initializer, copied field by field into a ParamData by
// fill.
struct Row
{
    const char* id;
    const char* name;
    // Takes one of boolType, floatType or choiceType.
    int type;
    Range range;
    float defaultValue;
    const char* label = "";
    Text text = Text::standard;
    // Filled only on choice rows; a choice row's defaultValue is an index into it.
    juce::StringArray choices = {};
    std::function<void (float)> callback = {};
};

// The ParamData enumerators as plain ints, so they fit Row's int type field.
constexpr int boolType = ParamData::Bool;
constexpr int floatType = ParamData::Float;
constexpr int choiceType = ParamData::Choice;

// The interval is the snapping step: linear (-48, 48, 0.01f) moves the gains in hundredths of a
// dB.
Range linear (float start, float end, float interval) { return { start, end, interval }; }

// setSkewForCentre puts the centre value at the normalised midpoint: for reverb time, 0.1 to 10 s
// with centre 2.5, the middle of the control is 2.5 s.
Range centreSkewed (float start, float end, float interval, float centre)
{
    Range r (start, end, interval);
    r.setSkewForCentre (centre);
    return r;
}

/** 20 Hz to 20 kHz on a log2 scale, every value legal. */
Range logFrequency()
{
    // Maps normalised p to 20 * 2^(p * log2 1000), so p = 0.5 gives about 632 Hz. The inverse
    // clamps into 20 to 20000 first, so values outside the range map to 0 or 1. A default of 5000
    // Hz sits at log2 250 / log2 1000, about 0.80.
    return { 20.0f, 20000.0f,
             [] (float start, float end, float p) { return (float) (start * std::pow (2.0, p * std::log2 (end / start))); },
             [] (float start, float end, float v) { return std::log2 (juce::jlimit (start, end, v) / start) / std::log2 (end / start); } };
}

// A default-constructed juce range, 0 to 1, used by every bool and choice row here.
Range unit() { return {}; }

// Label and the other fields are copied before the switch, so integerWithLabel is handed a
// declaration that already carries its label. The processor header notes that the registry's text
// functions read these declaration objects, which is why they live in headParams and tailParams.
void fill (ParamData& d, const Row& row)
{
    d.id = row.id;
    d.name = row.name;
    d.type = row.type;
    d.range = row.range;
    d.defaultValue = row.defaultValue;
    d.label = row.label;
    d.choices = row.choices;
    d.valueCallback = row.callback;

    switch (row.text)
    {
        case Text::standard:  break;
        case Text::integer:   d.stringFromValue = ValueTexts::integerWithLabel (d); break;
        case Text::steps:     d.stringFromValue = ValueTexts::steps; break;
        case Text::onOff:     d.stringFromValue = ValueTexts::onOff; break;
        case Text::frequency:
            d.stringFromValue = ValueTexts::frequency;
            d.valueFromString = ValueTexts::frequencyFromText;
            break;
    }
}

// Host values of 1 and 0 split cleanly at this threshold; exactly 0.5 counts as off.
bool isOn (float v) { return v > 0.5f; }
} // namespace

// Declarations are added in host order: the fourteen head rows, then three per step, then the
// tail. The callbacks capture this and references into effect, so they stay valid only while the
// processor lives.
void QuendrilAudioProcessor::declareParameters (juce::Array<ParamData>& declarations)
{
    auto& gate = effect.gate;
    auto& master = effect.master;
    auto& delay = effect.delay;
    auto& reverb = effect.reverb;
    auto& filter = effect.filter;
    auto& distortion = effect.distortion;

    // Both ranges span 20 Hz to 20 kHz and differ only in the last two arguments; they serve the
    // delay and reverb filter band pairs below.
    const auto freqHigh = ParamData::generateFrequencyRange (20.0f, 20000.0f, 0.1f, 1.0f);
    const auto freqLow = ParamData::generateFrequencyRange (20.0f, 20000.0f, 0.0f, 0.9f);

    // The bound is numFixedHeadParams, the size of headParams, so the fill loop below pairs each
    // row with its slot. The index flags below depend on this order.
    const Row head[numFixedHeadParams] = {
        { "power", "Power", boolType, unit(), 1, "", Text::standard, {}, [this] (float v) { powerOn = isOn (v); applyPower(); } },
        { "host_bypass", "Host Bypass", boolType, unit(), 0, "", Text::standard, {}, [this] (float v) { hostBypassed = isOn (v); applyPower(); } },
        { "input_gain", "Input Gain", floatType, linear (-48, 48, 0.01f), 0, " dB", Text::standard, {}, [&master] (float v) { master.setInputGainDb (v); } },
        { "output_gain", "Output Gain", floatType, linear (-48, 48, 0.01f), 0, " dB", Text::standard, {}, [&master] (float v) { master.setOutputGainDb (v); } },
        { "rhythm_step_size", "Rhythm Step Size Synced", choiceType, unit(), 2, "", Text::standard, { "1/2", "1/4", "1/8", "1/16", "1/32" }, [&gate] (float v) { gate.setStepSize (v); } },
        { "rhythm_loop_size", "Rhythm Step Size Free", floatType, centreSkewed (0.5f, 50, 0.1f, 10), 10, " hz", Text::standard, {}, [&gate] (float v) { gate.setLoopSize (v); } },
        { "rhythm_loop_sync", "Rhythm Loop Sync", boolType, unit(), 1, "", Text::standard, {}, [&gate] (float v) { gate.setLoopSync (v); } },
        { "rhythm_wrap", "Rhythm Wrap", floatType, linear (1, 16, 1), 16, "", Text::steps, {}, [&gate] (float v) { gate.setWrap (v); } },
        { "rhythm_attack", "Fade In", floatType, linear (0, 100, 1), 10, " %", Text::integer, {}, [&gate] (float v) { gate.setFadeIn (v); } },
        { "rhythm_release", "Fade Out", floatType, linear (0, 100, 1), 50, " %", Text::integer, {}, [&gate] (float v) { gate.setFadeOut (v); } },
        { "rhythm_skew", "Rhythm Skew", floatType, linear (-100, 100, 1), 0, " %", Text::integer, {}, [&gate] (float v) { gate.setSkew (v); } },
        { "rhythm_trim", "Rhythm Trim", floatType, linear (0, 100, 1), 100, " %", Text::integer, {}, [&gate] (float v) { gate.setTrim (v); } },
        { "rhythm_reset", "Rhythm Reset", boolType, unit(), 0, "", Text::onOff, {}, [&gate] (float v) { gate.setReset (v); } },
        { "rhythm_trim_mult", "Trim Multiplier", choiceType, unit(), 0, "", Text::standard, { "1x", "2x", "3x", "4x" }, [&gate] (float v) { gate.setTrimMultiplier (v); } },
    };

    // Choice defaults are indices: delay_time's 4 is "1/8" and distortion_type's 1 is "Natural".
    const Row tail[numFixedTailParams] = {
        { "distortion_power", "Distortion Power", boolType, unit(), 1, "", Text::standard, {}, [this] (float v) { effect.setDistortionPower (isOn (v)); } },
        { "distortion_drive", "Distortion Drive", floatType, linear (0, 100, 0.1f), 10, " %", Text::integer, {}, [&distortion] (float v) { distortion.setDrive (v); } },
        { "distortion_gain", "Distortion Gain", floatType, linear (-24, 24, 0.1f), 0, " dB", Text::standard, {}, [&distortion] (float v) { distortion.setGain (v); } },
        { "distortion_type", "Distortion Type", choiceType, unit(), 1, "", Text::standard, { "Dark", "Natural", "Bright" }, [this] (float v) { effect.setDistortionMode ((int) v); } },
        { "distortion_mix", "Distortion Mix", floatType, linear (0, 100, 1), 50, " %", Text::integer, {}, [&distortion] (float v) { distortion.setMix (v); } },
        { "distortion_mix_lock", "Distortion Mix Lock", boolType, unit(), 1, "", Text::standard, {}, [&distortion] (float v) { distortion.mixLocked = isOn (v); } },
        { "delay_power", "Delay Power", boolType, unit(), 1, "", Text::standard, {}, [&delay] (float v) { delay.setPower (isOn (v)); } },
        { "delay_time", "Delay Time", choiceType, unit(), 4, "", Text::standard, { "1/4.", "1/4", "1/4t", "1/8.", "1/8", "1/8t", "1/16.", "1/16", "1/16t" }, [&delay] (float v) { delay.setTime (v); } },
        { "delay_feedback", "Delay Feedback", floatType, linear (0, 99, 1), 25, " %", Text::integer, {}, [&delay] (float v) { delay.setFeedback (v); } },
        { "delay_damp", "Delay Damp Freq", floatType, logFrequency(), 5000, " Hz", Text::frequency, {}, [&delay] (float v) { delay.setDamp (v); } },
        { "delay_detune", "Delay Detune", floatType, linear (0, 100, 1), 100, " %", Text::integer, {}, [&delay] (float v) { delay.setDetune (v); } },
        { "delay_mix", "Delay Mix", floatType, linear (0, 100, 1), 25, " %", Text::integer, {}, [&delay] (float v) { delay.setMixPercent (v); } },
        { "delay_mix_lock", "Delay Mix Lock", boolType, unit(), 1, "", Text::standard, {}, [&delay] (float v) { delay.setMixLock (v); } },
        { "delay_freq_start", "Delay Filter High Frequency", floatType, freqHigh, 20000, "", Text::frequency, {}, [&delay] (float v) { delay.setFreqStart (v); } },
        { "delay_freq_end", "Delay Filter Low Frequency", floatType, freqLow, 20, "", Text::frequency, {}, [&delay] (float v) { delay.setFreqEnd (v); } },
        { "reverb_power", "Reverb Power", boolType, unit(), 1, "", Text::standard, {}, [&reverb] (float v) { reverb.setPower (isOn (v)); } },
        { "reverb_time", "Reverb Time", floatType, centreSkewed (0.1f, 10, 0.01f, 2.5f), 2.5f, " s", Text::standard, {}, [&reverb] (float v) { reverb.setTime (v); } },
        { "reverb_size", "Reverb Size", floatType, linear (1, 100, 1), 50, " %", Text::integer, {}, [&reverb] (float v) { reverb.setSize (v); } },
        { "reverb_damp", "Reverb Damp Freq", floatType, logFrequency(), 5000, " Hz", Text::frequency, {}, [&reverb] (float v) { reverb.setDamp (v); } },
        { "reverb_width", "Reverb Width", floatType, linear (0, 100, 1), 100, " %", Text::integer, {}, [&reverb] (float v) { reverb.setWidth (v); } },
        { "reverb_mix", "Reverb Mix", floatType, linear (0, 100, 1), 25, " %", Text::integer, {}, [&reverb] (float v) { reverb.setMixPercent (v); } },
        { "reverb_mix_lock", "Reverb Mix Lock", boolType, unit(), 1, "", Text::standard, {}, [&reverb] (float v) { reverb.setMixLock (v); } },
        { "reverb_freq_start", "Reverb Filter High Frequency", floatType, freqHigh, 20000, "", Text::frequency, {}, [&reverb] (float v) { reverb.setFreqStart (v); } },
        { "reverb_freq_end", "Reverb Filter Low Frequency", floatType, freqLow, 20, "", Text::frequency, {}, [&reverb] (float v) { reverb.setFreqEnd (v); } },
        { "filter_power", "Filter Power", boolType, unit(), 1, "", Text::standard, {}, [&filter] (float v) { filter.setPower (isOn (v)); } },
        { "filter_locut_freq", "Filter Lo-Cut Freq", floatType, logFrequency(), 20, " Hz", Text::frequency, {}, [&filter] (float v) { filter.setLoCutFreq (v); } },
        { "filter_locut_res", "Filter Lo-Cut Res", floatType, linear (0, 100, 1), 0, " %", Text::integer, {}, [&filter] (float v) { filter.setLoCutRes (v); } },
        { "filter_locut_slope", "Filter Lo-Cut Slope", choiceType, unit(), 0, "", Text::standard, { "12dB", "24dB" }, [&filter] (float v) { filter.setLoCutSlope (v); } },
        { "filter_hicut_freq", "Filter Hi-Cut Freq", floatType, logFrequency(), 20000, " Hz", Text::frequency, {}, [&filter] (float v) { filter.setHiCutFreq (v); } },
        { "filter_hicut_res", "Filter Hi-Cut Res", floatType, linear (0, 100, 1), 0, " %", Text::integer, {}, [&filter] (float v) { filter.setHiCutRes (v); } },
        { "filter_hicut_slope", "Filter Hi-Cut Slope", choiceType, unit(), 0, "", Text::standard, { "12dB", "24dB" }, [&filter] (float v) { filter.setHiCutSlope (v); } },
        { "master_width", "Master Width", floatType, linear (0, 100, 1), 100, " %", Text::integer, {}, [&master] (float v) { master.setWidth (v); } },
        { "master_mix", "Master Mix", floatType, linear (0, 100, 1), 100, " %", Text::integer, {}, [&master] (float v) { master.setMixPercent (v); } },
        { "master_mix_lock", "Master Mix Lock", boolType, unit(), 0, "", Text::standard, {}, [&master] (float v) { master.setMixLock (v); } },
        { "master_wet_solo", "Master Wet Solo", boolType, unit(), 0, "", Text::standard, {}, [&master] (float v) { master.setWetSolo (v); } },
        { "master_limiter", "Master Limiter Power", boolType, unit(), 0, "", Text::standard, {}, [&master] (float v) { master.setLimiter (v); } },
        { "pre_post_sequencer", "Sequencer Pre/Post Effects", choiceType, unit(), 0, "", Text::standard, { "Pre", "Post" }, [this] (float v) { effect.requestSequencerOrder (v); } },
    };

    for (size_t i = 0; i < headParams.size(); ++i)
        fill (headParams[i], head[i]);
    // Indices 0 and 1 are the first two head rows; reordering head moves these flags onto other
    // parameters.
    headParams[0].isPresetParam = false; // "power" and "host_bypass" keep their values on preset loads
    headParams[1].isPresetParam = false;
    // Index 12 must stay the rhythm_reset row.
    headParams[12].isHostParam = false;  // "rhythm_reset" lives only in the state
    // declarations receives copies, so the flags above have to be set before this loop.
    for (auto& d : headParams)
        declarations.add (d);

    // Indexed by kind: 0 power, 1 volume, 2 filter; the three parallel tables below follow the
    // same order.
    static const juce::StringArray stepChoices[3] = {
        { "Off", "On" },
        { "Low", "Lo-Mid", "Hi-Mid", "High" },
        { "312.5Hz", "1.25kHz", "5kHz", "20kHz" },
    };
    static const char* const stepIds[3] = { "power_", "volume_", "filter_" };
    static const char* const stepNames[3] = { "Power ", "Volume ", "Filter " };
    // Choice indices: "On", "High" and "20kHz".
    static const float stepDefaults[3] = { 1, 3, 3 };

    // Identifiers are numbered from 1, so step 0 yields power_1, volume_1 and filter_1, added
    // together in kind order so the host sees each step's three in a row.
    for (int step = 0; step < numSteps; ++step)
    {
        auto set = std::make_unique<StepParamSet>();
        for (int kind = 0; kind < 3; ++kind)
        {
            auto& d = set->params[(size_t) kind];
            const auto number = juce::String (step + 1);
            d.id = stepIds[kind] + number;
            d.name = stepNames[kind] + number;
            d.type = choiceType;
            d.choices = stepChoices[kind];
            d.defaultValue = stepDefaults[kind];
            // One unit per choice: 0 to 1 for power, 0 to 3 for volume and filter.
            d.range = Range (0.0f, (float) (stepChoices[kind].size() - 1));
            // kind and step are captured by value, so each callback keeps its own column and row
            // after the loop moves on.
            d.valueCallback = [&gate, kind, step] (float v) { gate.setStepParameter (kind, step, v); };
        }
        for (auto& d : set->params)
            declarations.add (d);
        // The set lives behind a unique_ptr, so its declarations stay in place while the map
        // grows; getStepParameterSet reaches them with at(), which throws for an unknown step.
        stepParamSets[step] = std::move (set);
    }

    for (size_t i = 0; i < tailParams.size(); ++i)
    {
        fill (tailParams[i], tail[i]);
        declarations.add (tailParams[i]);

        // The low band frequency stays at least a tenth of the range below the high one.
        const juce::String id = tail[i].id;
        // Matching by identifier rather than index keeps the links right if the tail is reordered.
        // Each start row precedes its end row in tail, so both are already declared when the link
        // is added.
        if (id == "delay_freq_end")
            parameterManager.addLink ({ "delay_freq_end", "delay_freq_start", {}, ParamLink::MinimumGap, ParamLink::Normalised, 0.1f });
        else if (id == "reverb_freq_end")
            parameterManager.addLink ({ "reverb_freq_end", "reverb_freq_start", {}, ParamLink::MinimumGap, ParamLink::Normalised, 0.1f });
    }
}
