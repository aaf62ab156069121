#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/** Where the host's transport stands at the start of a block, as Ardour and jalv describe it in a
    time:Position: the sample time, the speed, the bar and the beat within it, the meter and the
    tempo; no time:beat. A time:beat is sent too where one is given (Carla sends the whole beat
    within the bar there). */
struct HostPosition
{
    int64_t frame = 0;
    float speed = 1.0f;
    int64_t bar = 0;
    float barBeat = 0.0f; // in beats of the meter's beat unit
    float bpm = 120.0f;
    float beatsPerBar = 4.0f;
    int32_t beatUnit = 4;
    std::optional<double> beat;
};

/** How the host states its maximum block length among the instance's options: the atom type (a
    URI) and the value's width in bytes. */
struct BlockLengthOption
{
    std::string type = "http://lv2plug.in/ns/ext/atom#Int";
    uint32_t size = 4;
};

/** A small LV2 host over lilv for the built bundle, read from the build tree alone: it offers the
    features JUCE's LV2 client asks for, runs the plug-in on stereo buffers of its own and sends
    parameter changes (patch:Set) and transport (time:Position) in the next block's atom input. */
class Lv2Host
{
public:
    /** Without a blockLengthOption the host leaves the maximum block length out of its options. */
    Lv2Host (const std::string& bundleFolder, const std::string& pluginUri, double sampleRate, int maxBlockLength,
             const std::optional<BlockLengthOption>& blockLengthOption = BlockLengthOption {});
    ~Lv2Host();

    bool isLoaded() const noexcept;

    /** Queued for the next block: a parameter by its identifier, with its plain value. */
    void setParameter (const std::string& id, float value);
    /** Queued for the next block, after the parameter changes. */
    void sendPosition (const HostPosition& position);

    float* input (int channel) noexcept { return inputs[(size_t) channel].data(); }
    const float* output (int channel) const noexcept { return outputs[(size_t) channel].data(); }

    /** Runs one block of `frames` samples. `around` is called with a callable that runs the plug-in
        itself (lilv_instance_run), so that a caller can watch only the plug-in's side. */
    template <typename Around>
    void run (int frames, Around&& around)
    {
        beginBlock();
        around ([this, frames] { runPlugin (frames); });
    }

    void run (int frames)
    {
        run (frames, [] (auto&& runPlugin) { runPlugin(); });
    }

private:
    void beginBlock();
    void runPlugin (int frames);

    struct World;
    std::unique_ptr<World> world;
    std::vector<std::vector<float>> inputs, outputs;
};
