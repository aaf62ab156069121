/*
 * Hosts the built VST3 module directly through the SDK interfaces. The constructor dlopens the
 * module, and Module::create runs ModuleEntry, takes the factory and makes and initialises the
 * first audio-effect component along with its IAudioProcessor. Module::prepare then sets up stereo
 * 32-bit processing, activates the component and points ProcessData at the host's buffers and
 * transport context. run calls beginBlock, process and endBlock in that order for each block.
 * ~Module undoes all of this in reverse.
 */
#include "tests/host/direct/Vst3Host.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <cstring>
#include <dlfcn.h>

namespace Steinberg::Vst
{
// These define the storage of the interface IDs that createInstance and queryInterface are given
// below.
DEF_CLASS_IID (IComponent)
DEF_CLASS_IID (IAudioProcessor)
} // namespace Steinberg::Vst

using namespace Steinberg;

struct Vst3Host::Module
{
    void* library = nullptr;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    // Set only once setupProcessing and setActive have succeeded, so the destructor stops
    // processing only on a component that was actually activated.
    bool processing = false;

    float* inputChannels[2] {};
    float* outputChannels[2] {};
    Vst::AudioBusBuffers inputBus {}, outputBus {};
    Vst::ProcessContext context {};
    // Holds pointers to inputBus, outputBus and context, so the Module has to stay where it is; it
    // lives behind a unique_ptr.
    Vst::ProcessData data;

    // Each step is guarded, so a Module whose create or prepare stopped part way is still torn
    // down, in the reverse order of set-up.
    ~Module()
    {
        if (processing)
        {
            processor->setProcessing (false);
            component->setActive (false);
        }
        if (processor != nullptr)
            processor->release();
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
        if (factory != nullptr)
            factory->release();
        if (library != nullptr)
        {
            // Pairs with the ModuleEntry call in create and must come before dlclose unmaps the
            // code.
            if (auto exit = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
                exit();
            dlclose (library);
        }
    }

    bool create()
    {
        auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (library, "ModuleEntry"));
        auto getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (library, "GetPluginFactory"));
        // Short-circuiting means GetPluginFactory is only called once ModuleEntry has succeeded,
        // and the factory is kept for release in the destructor.
        if (entry == nullptr || getFactory == nullptr || ! entry (library) || (factory = getFactory()) == nullptr)
            return false;

        // Stops at the first audio-effect class whose createInstance filled in component.
        for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        {
            PClassInfo info;
            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
        }
        if (component == nullptr || component->initialize (nullptr) != kResultOk)
            return false;
        return component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) == kResultOk;
    }

    bool prepare (double sampleRate, int maxBlockLength)
    {
        Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
        processor->setBusArrangements (&stereo, 1, &stereo, 1);
        component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
        component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        // In field order: process mode, sample size, maximum samples per block, sample rate.
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlockLength, sampleRate };
        if (processor->setupProcessing (setup) != kResultOk || component->setActive (true) != kResultOk)
            return false;
        processor->setProcessing (true);
        processing = true;

        inputBus.numChannels = outputBus.numChannels = 2;
        // These arrays already point into Vst3Host's vectors, which the constructor sets before
        // calling prepare.
        inputBus.channelBuffers32 = inputChannels;
        outputBus.channelBuffers32 = outputChannels;
        context.sampleRate = sampleRate;
        context.tempo = 120.0;
        context.timeSigNumerator = context.timeSigDenominator = 4;
        context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid
                        | Vst::ProcessContext::kTimeSigValid | Vst::ProcessContext::kProjectTimeMusicValid;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.processContext = &context;
        return true;
    }
};

Vst3Host::Vst3Host (const std::string& modulePath, double sampleRate, int maxBlockLength)
    : module (std::make_unique<Module>())
{
    module->library = dlopen (modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module->library == nullptr || ! module->create())
        return;

    // Each channel holds maxBlockLength floats, so a run must not pass more frames than that.
    inputs.assign (2, std::vector<float> ((size_t) maxBlockLength));
    outputs.assign (2, std::vector<float> ((size_t) maxBlockLength));
    for (size_t c = 0; c < 2; ++c)
    {
        module->inputChannels[c] = inputs[c].data();
        module->outputChannels[c] = outputs[c].data();
    }
    // Its result is not checked here; isLoaded reports it through processing.
    module->prepare (sampleRate, maxBlockLength);
}

Vst3Host::~Vst3Host() = default;

bool Vst3Host::isLoaded() const noexcept { return module->processing; }

void Vst3Host::beginBlock (int frames) { module->data.numSamples = frames; }

void Vst3Host::process() { module->processor->process (module->data); }

void Vst3Host::endBlock (int frames)
{
    // The transport rolls on by the block, as a host's does.
    auto& context = module->context;
    context.projectTimeSamples += frames;
    // Advances in quarter notes. For example, 256 frames at 48000 Hz and 120 bpm add 256 / 48000 ×
    // 120 / 60 ≈ 0.0107.
    context.projectTimeMusic += frames / context.sampleRate * context.tempo / 60.0;
}
