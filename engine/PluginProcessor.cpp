#include "engine/PluginProcessor.h"

#include <cmath>
#include <optional>

const std::string QuendrilAudioProcessor::k_stateId = "Brimblecast_state";

namespace
{
/** The editor's scale, kept in the state; a preset never changes it. */
const juce::Identifier editorScaleId { "scale_fac_id" };
} // namespace

QuendrilAudioProcessor::QuendrilAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    juce::Array<ParamData> declarations;
    declareParameters (declarations);
    parameterManager.registerParameters (declarations, *this, juce::String (k_stateId));
    bypassParameter = parameterManager.getParam ("host_bypass");

    presetManager = std::make_unique<quendril::PresetManager> (*this, parameterManager, getPresetRootDirectory(),
                                                               Config::PRESET_EXTENSION);
    presetManager->presetLoader = [this] (const void* data, int size) { loadPresetKeepingScale (data, size); };
    loadDefaultPreset();
}

QuendrilAudioProcessor::~QuendrilAudioProcessor()
{
    teardownTurn.take (wrapperType);
}

StepParamSet& QuendrilAudioProcessor::getStepParameterSet (int step)
{
    return *stepParamSets.at (step);
}

const QuendrilAudioProcessor::ParamData& QuendrilAudioProcessor::getDeclaration (const juce::String& id) const
{
    for (const auto& d : headParams)
        if (d.id == id)
            return d;
    for (const auto& d : tailParams)
        if (d.id == id)
            return d;

    throw std::out_of_range ("no fixed parameter " + id.toStdString());
}

juce::AudioProcessorParameter* QuendrilAudioProcessor::getBypassParameter() const
{
    // Wrappers ask for it on every block: answer from a pointer found once, not a lookup that
    // builds an identifier string on the audio thread.
    return bypassParameter;
}

bool QuendrilAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

void QuendrilAudioProcessor::applyPower()
{
    effect.setIsPowered (powerOn && ! hostBypassed);
}

void QuendrilAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto channels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
    effect.prepareWetLevels (channels, sampleRate, maximumExpectedSamplesPerBlock);
    effect.sampleRate = sampleRate;
    effect.initialize ({ sampleRate, (juce::uint32) juce::jmax (1, maximumExpectedSamplesPerBlock),
                         (juce::uint32) juce::jmax (1, channels) });
}

namespace
{
HostPosition hostPositionOf (const juce::AudioPlayHead::PositionInfo& position)
{
    HostPosition host;
    host.playing = position.getIsPlaying();
    if (const auto bpm = position.getBpm())
        host.bpm = *bpm;
    if (const auto quarters = position.getPpqPosition())
        host.quarters = *quarters;
    if (const auto samples = position.getTimeInSamples())
        host.samples = *samples;
    return host;
}
} // namespace

void QuendrilAudioProcessor::readTransport()
{
    auto& t = effect.transport;

    std::optional<HostPosition> host;
    if (auto* playHead = getPlayHead())
        if (const auto position = playHead->getPosition())
            host = hostPositionOf (*position);

    // Without a position the transport only moves on: its tempo, and with it the free loop's
    // length and the delay lengths, stay as they are.
    if (t.followHost (host ? &*host : nullptr, effect.sampleRate))
    {
        if (! t.loopSynced)
            t.applyFreeLoopLength();
        effect.delay.setBpm (t.transportBpm);
    }
    t.deriveSyncedPhase();

    // A free loop runs on its own, one increment per sample, whatever the transport does.
    if (! t.loopSynced)
        t.continueFreeLoop();
}

void QuendrilAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    parameterManager.applyPendingUpdates();

    for (auto c = getTotalNumInputChannels(); c < getTotalNumOutputChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    readTransport();
    // Sample positions count from the host block's start phase, also across the pieces a block
    // longer than prepared is processed in.
    effect.gate.beginBlock();

    const auto numSamples = buffer.getNumSamples();
    effect.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
    // The run-on of a stopped transport counts the whole host block, even one processed in pieces.
    effect.transport.lastBlockLength = numSamples;
}

void QuendrilAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A copy taken under the state lock, so a host saving on its own thread never sees a tree
    // half-written by the message thread; the live tree is left as it was.
    juce::ValueTree copy;
    {
        const juce::ScopedLock lock (parameterManager.getStateLock());
        copy = parameterManager.valueTreeState->copyState();
    }
    parameterManager.writeValuesIntoStateCopy (copy);

    juce::MemoryOutputStream out (destData, false);
    copy.writeToStream (out);
}

void QuendrilAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Anything but one complete, well-formed value tree leaves the state exactly as it was.
    parameterManager.restoreState (data, sizeInBytes);
}

//==============================================================================
juce::File QuendrilAudioProcessor::getPresetRootDirectory()
{
   #if JUCE_LINUX || JUCE_BSD
    // JUCE's common application data is /opt here, which users cannot write.
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    const auto base = dataHome.startsWithChar ('/')
                          ? juce::File (dataHome)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
   #elif JUCE_MAC
    const auto base = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
                          .getChildFile ("Application Support");
   #else
    const auto base = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
   #endif

    const auto root = base.getChildFile ("Kolvan").getChildFile ("Brimblecast").getChildFile ("Presets");

    if (! root.isDirectory())
        root.createDirectory(); // a failure leaves an empty library

    return root;
}

bool QuendrilAudioProcessor::savePreset (juce::String name)
{
    return presetManager->saveUserPreset (name);
}

bool QuendrilAudioProcessor::hasUserPreset (const juce::String& name)
{
    return presetManager->hasUserPreset (name);
}

bool QuendrilAudioProcessor::replaceUserPreset (const juce::String& name)
{
    return presetManager->replaceUserPreset (name);
}

void QuendrilAudioProcessor::loadPresetKeepingScale (const void* data, int size)
{
    const juce::ScopedLock stateTurn (parameterManager.getStateLock());
    auto& state = parameterManager.valueTreeState->state;
    const bool hadScale = state.hasProperty (editorScaleId);
    const auto scale = state.getProperty (editorScaleId);

    parameterManager.loadPresetState (data, size);

    if (hadScale)
        state.setProperty (editorScaleId, scale, nullptr);
    else
        state.removeProperty (editorScaleId, nullptr);
}

void QuendrilAudioProcessor::loadDefaultPreset()
{
    const auto file = getPresetRootDirectory().getChildFile ("Factory")
                          .getChildFile ("Default Preset" + juce::String (Config::PRESET_EXTENSION));

    if (! file.existsAsFile())
        return;

    presetManager->loadPreset ({ file, presetManager->getCatFromLocation (file) });

    // A new instance opens its editor at the display's own scale.
    const juce::ScopedLock stateTurn (parameterManager.getStateLock());
    parameterManager.valueTreeState->state.removeProperty (editorScaleId, nullptr);
}
