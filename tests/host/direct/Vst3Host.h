#pragma once

#include <memory>
#include <string>
#include <vector>

/** A minimal VST3 host for the built module: it loads the shared object, creates the audio
    processor component, prepares it for 32-bit stereo processing and calls its
    IAudioProcessor::process directly, with a playing transport in every block's context. */
class Vst3Host
{
public:
    Vst3Host (const std::string& modulePath, double sampleRate, int maxBlockLength);
    ~Vst3Host();

    bool isLoaded() const noexcept;

    float* input (int channel) noexcept { return inputs[(size_t) channel].data(); }
    const float* output (int channel) const noexcept { return outputs[(size_t) channel].data(); }

    /** Runs one block of `frames` samples. `around` is called with a callable that makes the
        plug-in's process call and nothing else, so that a caller can watch only the plug-in's side. */
    template <typename Around>
    void run (int frames, Around&& around)
    {
        beginBlock (frames);
        around ([this] { process(); });
        endBlock (frames);
    }

private:
    void beginBlock (int frames);
    void process();
    void endBlock (int frames);

    struct Module;
    std::unique_ptr<Module> module;
    std::vector<std::vector<float>> inputs, outputs;
};
