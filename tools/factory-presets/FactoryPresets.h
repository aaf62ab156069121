#pragma once

// The factory presets: each is the processor's own state with a few parameters set, so its bytes
// are exactly what a save from the plug-in would write. Values are plain (choices by index).
#include "engine/PluginProcessor.h"

#include <utility>
#include <vector>

namespace factory
{
using Settings = std::vector<std::pair<juce::String, float>>;

struct FactoryPreset
{
    juce::String name;
    Settings settings;
};

/** One value per step for the step parameters "<prefix>_1" to "<prefix>_16". */
inline Settings perStep (const juce::String& prefix, const std::vector<float>& values)
{
    Settings settings;

    for (size_t step = 0; step < values.size(); ++step)
        settings.emplace_back (prefix + "_" + juce::String ((int) step + 1), values[step]);

    return settings;
}

inline Settings operator+ (Settings a, const Settings& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

/** The gate alone: distortion, delay and reverb off. */
inline Settings dryGate()
{
    return { { "distortion_power", 0.0f }, { "delay_power", 0.0f }, { "reverb_power", 0.0f } };
}

// Choice indexes used below.
constexpr float sixteenth = 3.0f, eighth = 2.0f;                       // "rhythm_step_size"
constexpr float low = 0.0f, loMid = 1.0f, hiMid = 2.0f, high = 3.0f;   // "volume_n"
constexpr float cut312 = 0.0f, cut1k25 = 1.0f, cut5k = 2.0f, open = 3.0f; // "filter_n"

inline std::vector<FactoryPreset> factoryPresets()
{
    return {
        { "Default Preset", {} },
        { "Straight Sixteenths",
          dryGate() + Settings { { "rhythm_step_size", sixteenth }, { "rhythm_attack", 5.0f },
                                 { "rhythm_release", 20.0f }, { "rhythm_trim", 50.0f } } },
        { "Skewed Groove",
          dryGate()
              + Settings { { "rhythm_step_size", sixteenth }, { "rhythm_skew", 45.0f }, { "rhythm_attack", 10.0f },
                           { "rhythm_release", 60.0f }, { "rhythm_trim", 80.0f } }
              + perStep ("power", { 1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1 })
              + perStep ("volume", { high, loMid, hiMid, loMid, high, loMid, hiMid, low,
                                     high, loMid, hiMid, loMid, high, low, hiMid, loMid }) },
        { "Trimmed Stutter",
          Settings { { "delay_power", 0.0f }, { "reverb_power", 0.0f }, { "rhythm_step_size", eighth },
                     { "rhythm_trim", 40.0f }, { "rhythm_trim_mult", 3.0f /* 4x */ }, { "rhythm_attack", 0.0f },
                     { "rhythm_release", 30.0f }, { "distortion_drive", 30.0f }, { "distortion_mix", 40.0f } }
              + perStep ("power", { 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 1 }) },
        { "Filtered Echo Space",
          Settings { { "distortion_power", 0.0f }, { "rhythm_step_size", sixteenth }, { "rhythm_attack", 20.0f },
                     { "rhythm_release", 70.0f }, { "delay_time", 3.0f /* 1/8. */ }, { "delay_feedback", 45.0f },
                     { "delay_mix", 35.0f }, { "delay_damp", 4000.0f }, { "reverb_time", 3.5f },
                     { "reverb_size", 70.0f }, { "reverb_mix", 30.0f }, { "filter_hicut_freq", 12000.0f } }
              + perStep ("filter", { open, cut5k, cut1k25, cut312, open, cut5k, cut1k25, cut5k,
                                     open, cut1k25, cut312, cut1k25, open, cut5k, open, cut312 }) },
    };
}

/** The state blob of a preset, taken from a processor that starts at its defaults. */
inline juce::MemoryBlock stateOf (QuendrilAudioProcessor& processorAtDefaults, const FactoryPreset& preset)
{
    for (const auto& [id, value] : preset.settings)
        processorAtDefaults.getParameterManager().setValue (id, value);

    juce::MemoryBlock state;
    processorAtDefaults.getStateInformation (state);
    return state;
}
} // namespace factory
