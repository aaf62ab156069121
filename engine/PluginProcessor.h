#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <stdexcept>

#include "engine/Effect.h"
#include "engine/MessageThreadTurn.h"
#include "engine/SequencerParams.h"
#include "framework/presets/Config.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/presets/PresetManager.h"
#include "framework/presets/QuendrilPluginProcessor.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

class QuendrilAudioProcessor : public juce::AudioProcessor,
                               public quendril::QuendrilPluginProcessor
{
public:
    using ParamData = quendril::ParameterManager::ParamData;

    /** Type of the state tree: the plug-in name followed by "_state". */
    static const std::string k_stateId;

    QuendrilAudioProcessor();
    ~QuendrilAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Brimblecast"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    juce::AudioProcessorParameter* getBypassParameter() const override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Saves the current state into the preset root's "User" folder under `name`, made a legal
        file name and numbered on when taken; true when the file was written. */
    bool savePreset (juce::String name) override;
    bool hasUserPreset (const juce::String& name) override;
    /** The same, replacing the user preset of that name. */
    bool replaceUserPreset (const juce::String& name) override;

    /** The preset root, created when missing: on Linux $XDG_DATA_HOME (else ~/.local/share), on
        macOS the common "Application Support" folder, on Windows the common application data,
        then Kolvan/Brimblecast/Presets. */
    static juce::File getPresetRootDirectory();

    /** The declarations of one sequencer step, 0 to 15; any other index throws std::out_of_range. */
    StepParamSet& getStepParameterSet (int step);

    /** The processor's own declaration of a fixed parameter (not a step's), for the editor to
        bind its widgets to; an identifier it does not declare throws std::out_of_range. */
    const ParamData& getDeclaration (const juce::String& id) const;

    /** The number of sequencer steps, and so of step columns. */
    int getNumSteps() const noexcept { return numSteps; }

    quendril::ParameterManager& getParameterManager() noexcept { return parameterManager; }
    quendril::PresetManager& getPresetManager() noexcept { return *presetManager; }
    Effect& getEffect() noexcept { return effect; }

    static constexpr int numFixedHeadParams = 14;
    static constexpr int numFixedTailParams = 37;

private:
    void declareParameters (juce::Array<ParamData>& declarations);
    void applyPower();
    void readTransport();
    void loadPresetKeepingScale (const void* data, int size);
    void loadDefaultPreset();

    // Taken when teardown starts and, declared first, let go only after every other member is
    // gone.
    MessageThreadTurn teardownTurn;

    // Declarations live here, in place, for the processor's whole life: the registry's copies of
    // their default text functions read these objects.
    std::array<ParamData, numFixedHeadParams> headParams;
    std::unordered_map<int, std::unique_ptr<StepParamSet>> stepParamSets;
    int numSteps = 16;
    std::array<ParamData, numFixedTailParams> tailParams;

    bool powerOn = true;
    bool hostBypassed = false;

    quendril::ParameterManager parameterManager;
    juce::RangedAudioParameter* bypassParameter = nullptr;
    std::unique_ptr<quendril::PresetManager> presetManager;
    Effect effect;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilAudioProcessor)
};
