/*
 * Registers each declaration either as a host parameter inside the value-tree state or as a hidden
 * atomic value, and routes every change to the audio thread. addParam builds the per-identifier
 * Entry that ties a declaration to its listeners and storage. registerParameters then builds the
 * value-tree state, listens to it and resolves the host pointers. Every change passes through
 * dispatchChange: listeners run on the changing thread, and a change made off the audio thread is
 * queued so applyPendingUpdates can dispatch it again there. Only on the audio thread do the links
 * run, the cached value update and the value callback get scheduled. A dropped queue entry makes
 * the next block run every callback.
 */
#include "framework/parameters/ParameterManager.h"

#include <stdexcept>

namespace quendril
{
// These identifiers name the child nodes of the state tree that hold hidden values, together with
// their two properties.
const juce::Identifier ParameterManager::hiddenParamType { "hidden_param" };
const juce::Identifier ParameterManager::hiddenParamName { "param_name" };
const juce::Identifier ParameterManager::hiddenParamValue { "param_val" };

namespace
{
using ParamData = ParameterManager::ParamData;

juce::AudioProcessorParameter::Category categoryOf (const ParamData& d)
{
    return static_cast<juce::AudioProcessorParameter::Category> (d.category);
}

/** The JUCE parameter a declaration names; null for a type outside Bool..Choice. */
std::unique_ptr<juce::RangedAudioParameter> createHostParameter (const ParamData& d)
{
    // The declaration's versionHint becomes the parameter ID's version hint.
    const juce::ParameterID parameterId { d.id, d.versionHint };

    switch (d.type)
    {
        case ParamData::Bool:
            // Any nonzero default makes the Bool default true.
            return std::make_unique<juce::AudioParameterBool> (
                parameterId, d.name, d.defaultValue != 0.0f,
                juce::AudioParameterBoolAttributes().withLabel ({}).withCategory (categoryOf (d))
                    .withMeta (d.isMeta).withAutomatable (d.isAutomatable)
                    .withStringFromValueFunction (d.stringFromBool).withValueFromStringFunction (d.boolFromString));

        case ParamData::Int:
            // The range ends and the default are truncated to int, so a range of 0.9..10.7 becomes
            // 0..10.
            return std::make_unique<juce::AudioParameterInt> (
                parameterId, d.name, (int) d.range.start, (int) d.range.end, (int) d.defaultValue,
                juce::AudioParameterIntAttributes().withLabel ({}).withCategory (categoryOf (d))
                    .withMeta (d.isMeta).withAutomatable (d.isAutomatable)
                    .withStringFromValueFunction (d.stringFromInt).withValueFromStringFunction (d.intFromString));

        case ParamData::Float:
            // The full NormalisableRange is passed on, so its skew and interval shape the host
            // parameter.
            return std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
                parameterId, d.name, d.range, d.defaultValue,
                juce::AudioProcessorValueTreeStateParameterAttributes().withLabel ({}).withCategory (categoryOf (d))
                    .withMeta (d.isMeta).withAutomatable (d.isAutomatable)
                    .withStringFromValueFunction (d.stringFromValue).withValueFromStringFunction (d.valueFromString));

        case ParamData::Choice:
            // The default is used as a choice index after truncation.
            return std::make_unique<juce::AudioParameterChoice> (
                parameterId, d.name, d.choices, (int) d.defaultValue,
                juce::AudioParameterChoiceAttributes().withLabel ({}).withCategory (categoryOf (d))
                    .withMeta (d.isMeta).withAutomatable (d.isAutomatable)
                    .withStringFromValueFunction (d.stringFromInt).withValueFromStringFunction (d.intFromString));

        default:
            // A null result means addParam creates neither a host parameter nor a hidden value, so
            // the entry has no storage.
            return {};
    }
}
} // namespace

//==============================================================================
ParameterManager::LinkInfo::LinkInfo (const juce::String& first, const juce::String& second,
                                      const juce::String& switchId, LinkType linkType,
                                      LinkValue linkValue, float minimumGap)
    : firstParamId (first), secondParamId (second), switchParamId (switchId),
      type (linkType), value (linkValue), gap (minimumGap)
{
}

//==============================================================================
ParameterManager::ParameterManager() = default;

ParameterManager::~ParameterManager()
{
    // Without registration no listeners were added, so there is nothing to remove.
    if (valueTreeState == nullptr)
        return;

    // This undoes the listeners that registerParameters added, for every declared identifier.
    valueTreeState->state.removeListener (this);

    for (const auto& declaration : declarations)
        valueTreeState->removeParameterListener (declaration.first, this);
}

void ParameterManager::addParam (ParamData declaration)
{
    // The host parameter gets no unit label; the default value text reads the label of the
    // processor's own declaration instead.
    declaration.label = {};

    // Links must already be added for this marking to see them.
    for (const auto& link : links)
        if (declaration.id == link.firstParamId || declaration.id == link.secondParamId
            || declaration.id == link.switchParamId)
            declaration.isMeta = true;

    // The first declaration of an identifier wins; a repeat makes no second host parameter and
    // is only queued again.
    const bool isRepeat = declarations.count (declaration.id) != 0;
    auto parameter = isRepeat ? nullptr : createHostParameter (declaration);
    std::atomic<float>* hiddenValue = nullptr;

    // A hidden value exists only for a non-host declaration of a known type; it starts at the
    // default.
    if (! declaration.isHostParam && parameter != nullptr)
        hiddenValue = &hiddenValues.try_emplace (declaration.id, declaration.defaultValue).first->second;

    // The layout collects the host parameters until registerParameters moves it into the
    // value-tree state.
    if (declaration.isHostParam && parameter != nullptr)
        parameterLayout.add (std::move (parameter));

    declaration.cachedValue = declaration.defaultValue;

    // On a repeat, try_emplace keeps the stored first declaration, and the existing listener list
    // is reused.
    const auto [stored, isNew] = declarations.try_emplace (declaration.id, declaration);
    auto& listenerEntry = listeners.try_emplace (declaration.id).first->second;

    if (isNew)
    {
        // The entry points into nodes of std::map and std::unordered_map, and inserting more
        // elements never moves those nodes, so the pointers stay valid.
        auto& entry = entries[declaration.id];
        entry.key = &stored->first;
        entry.declaration = &stored->second;
        entry.listeners = &listenerEntry;
        entry.hiddenValue = hiddenValue;
        entriesInOrder.push_back (&entry);
    }

    // Each call, a repeat included, queues a value callback, so the first block runs it with the
    // value current then.
    queueCallback (entries.at (declaration.id));
}

void ParameterManager::registerParameters (juce::Array<ParamData> declarationList,
                                           juce::AudioProcessor& processor, juce::String stateType)
{
    for (const auto& declaration : declarationList)
        addParam (declaration);

    // There is no undo manager. The layout is consumed here, so every declaration has to come in
    // through addParam before this point.
    valueTreeState = std::make_unique<juce::AudioProcessorValueTreeState> (
        processor, nullptr, juce::Identifier (stateType), std::move (parameterLayout));

    for (const auto& declaration : declarationList)
        valueTreeState->addParameterListener (declaration.id, this);

    // Host pointers exist only once the value-tree state has been created.
    resolveHostParameters();
    // The capacity equals the number of entries, and isPending adds each entry at most once per
    // block, so push_back on the audio thread never allocates.
    pendingCallbacks.reserve (entries.size());
    appendHiddenValueChildren();
    // The tree listener is added last, after the hidden-value children have been appended.
    valueTreeState->state.addListener (this);
}

void ParameterManager::resolveHostParameters()
{
    for (auto& [id, entry] : entries)
    {
        // Hidden entries keep a null parameter and host value, and valueOf reads their own atomic
        // instead.
        if (! entry.declaration->isHostParam)
            continue;

        entry.parameter = valueTreeState->getParameter (id);
        entry.hostValue = valueTreeState->getRawParameterValue (id);
    }
}

void ParameterManager::appendHiddenValueChildren()
{
    // The children are appended under the state lock that guards every write to the tree.
    const juce::ScopedLock stateTurn (stateLock);

    for (const auto& [id, value] : hiddenValues)
    {
        juce::ValueTree child (hiddenParamType);
        child.setProperty (hiddenParamName, id, nullptr);
        child.setProperty (hiddenParamValue, (double) value.load(), nullptr);
        valueTreeState->state.appendChild (child, nullptr);
    }
}

//==============================================================================
juce::RangedAudioParameter& ParameterManager::requireParameter (const Entry& entry) const
{
    // This throws std::out_of_range naming the identifier when there is no host parameter; the
    // hidden-value counterpart below does the same.
    if (entry.parameter == nullptr)
        throw std::out_of_range ("no host parameter for " + entry.key->toStdString());

    return *entry.parameter;
}

std::atomic<float>& ParameterManager::requireHiddenValue (const Entry& entry) const
{
    if (entry.hiddenValue == nullptr)
        throw std::out_of_range ("no hidden value for " + entry.key->toStdString());

    return *entry.hiddenValue;
}

float ParameterManager::valueOf (const Entry& entry) const
{
    // A declaration of no known type has neither; it reads 0 rather than failing every block.
    const auto* value = entry.declaration->isHostParam ? entry.hostValue : entry.hiddenValue;
    // A relaxed load is enough, since only the single value is needed with no ordering against
    // other data.
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

float ParameterManager::normalise (const Entry& entry, float plainValue) const
{
    // Limited to the range first: a range's conversion only accepts values inside it.
    const auto& range = rangeOf (entry);
    const auto limited = juce::jlimit (range.start, range.end, plainValue);
    // A hidden value converts through its declared range, and the result is clamped again to 0..1.
    if (! entry.declaration->isHostParam)
        return juce::jlimit (0.0f, 1.0f, entry.declaration->range.convertTo0to1 (limited));

    // A host parameter converts through its own range. An entry that should have a parameter but
    // does not reads 0.
    return entry.parameter != nullptr ? entry.parameter->convertTo0to1 (limited) : 0.0f;
}

const juce::NormalisableRange<float>& ParameterManager::rangeOf (const Entry& entry) const
{
    // A host parameter's own range wins over the declaration's range once it has been resolved.
    if (entry.declaration->isHostParam && entry.parameter != nullptr)
        return entry.parameter->getNormalisableRange();

    return entry.declaration->range;
}

void ParameterManager::setValue (const juce::String& id, float value, bool)
{
    const auto& entry = entryFor (id);

    // JUCE's setValueNotifyingHost reports the change back through the value-tree state's
    // listener, which is parameterChanged, so a host value is not dispatched here.
    if (entry.declaration->isHostParam)
    {
        auto& parameter = requireParameter (entry);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
        return;
    }

    // A hidden value has no host notification, so the change is dispatched directly after the
    // store. The trailing bool argument is ignored.
    requireHiddenValue (entry).store (value, std::memory_order_relaxed);
    parameterChanged (*entry.key, value);
}

void ParameterManager::setNormValue (const juce::String& id, float value, bool)
{
    const auto& entry = entryFor (id);

    // The value is clamped before either path, and a hidden value stores the plain value of its
    // range.
    value = juce::jlimit (0.0f, 1.0f, value);
    if (entry.declaration->isHostParam)
    {
        requireParameter (entry).setValueNotifyingHost (value);
        return;
    }

    const auto plain = entry.declaration->range.convertFrom0to1 (value);
    requireHiddenValue (entry).store (plain, std::memory_order_relaxed);
    parameterChanged (*entry.key, plain);
}

float ParameterManager::getValue (juce::String id) const
{
    return valueOf (entryFor (id));
}

float ParameterManager::getNormalizedValue (juce::String id) const
{
    const auto& entry = entryFor (id);
    return normalise (entry, valueOf (entry));
}

juce::RangedAudioParameter* ParameterManager::getParam (const juce::String& id) const
{
    const auto& entry = entryFor (id);
    // This returns null for a hidden value, and throws for an undeclared identifier.
    return entry.declaration->isHostParam ? entry.parameter : nullptr;
}

void ParameterManager::beginChangeGesture (const juce::String& id) const
{
    const auto& entry = entryFor (id);

    // Gestures only reach host parameters; a hidden value ignores them.
    if (entry.declaration->isHostParam)
        requireParameter (entry).beginChangeGesture();
}

void ParameterManager::endChangeGesture (const juce::String& id) const
{
    const auto& entry = entryFor (id);

    if (entry.declaration->isHostParam)
        requireParameter (entry).endChangeGesture();
}

//==============================================================================
bool ParameterManager::isAudioThread() const noexcept
{
    // The audio thread is whichever thread last ran applyPendingUpdates. Before the first block
    // the default id matches no running thread, so every change is queued.
    return std::this_thread::get_id() == audioThreadId.load (std::memory_order_relaxed);
}

void ParameterManager::queueChange (const Entry& entry)
{
    bool queued = false;

    {
        // Several threads may write here; the audio thread, the only reader, never takes this.
        const juce::SpinLock::ScopedLockType writerTurn (changeQueueWriters);
        // The queue supports one writer at a time, so the spin lock lines the writers up.
        queued = changeQueue.addToFIFO (entry.key, 1);
    }

    // A dropped identifier is not lost for good: resyncPending makes the next block run every
    // value callback.
    if (! queued)
        resyncPending.store (true, std::memory_order_relaxed);
}

void ParameterManager::queueCallback (const Entry& entry)
{
    // No lock is taken here, because this runs only on the audio thread or during registration.
    if (! callbackQueue.addToFIFO (entry.key, 1))
        resyncPending.store (true, std::memory_order_relaxed);
}

void ParameterManager::parameterChanged (const juce::String& id, float value)
{
    dispatchChange (entryFor (id), value);
}

void ParameterManager::dispatchChange (Entry& entry, float value)
{
    {
        // Listeners are called under the parameter's recursive lock, so adding or removing one
        // cannot overlap a call.
        const juce::ScopedLock listenerTurn (entry.listeners->lock);
        entry.listeners->list.call ([&entry, value] (Listener& l) { l.parameterChanged (*entry.key, value); });
    }

    // Off the audio thread only the identifier is queued. applyPendingUpdates later dispatches it
    // again with the current value, so listeners see such a change twice: once here and once on
    // the audio thread.
    if (! isAudioThread())
    {
        queueChange (entry);
        return;
    }

    // The links read the cached value as the value before this change.
    if (! loadingState.load (std::memory_order_relaxed) && ! stateJustLoaded.load (std::memory_order_relaxed))
        checkAndCalculateLinks (*entry.key);

    // During a preset load the cache keeps the value from before the load.
    if (! loadingPreset.load (std::memory_order_relaxed))
        entry.declaration->cachedValue = value;

    queueCallback (entry);
}

void ParameterManager::applyPendingUpdates()
{
    // Recording the thread here is what defines the audio thread for isAudioThread.
    audioThreadId.store (std::this_thread::get_id(), std::memory_order_relaxed);

    // Only what was waiting at the block start, so writers that keep going cannot hold the block.
    juce::String id;

    // The loop reads the count once, so a writer that keeps adding cannot stretch the loop.
    for (auto waiting = changeQueue.getNumReady(); waiting > 0 && changeQueue.readFromFIFO (&id, 1) == 1; --waiting)
    {
        auto& entry = entryFor (id);
        // The queue holds identifiers only, so each dispatch uses the current value; three queued
        // changes to one parameter dispatch its latest value three times.
        dispatchChange (entry, valueOf (entry));
    }

    // The callback queue is drained fully, and isPending keeps each parameter in the list once.
    while (callbackQueue.readFromFIFO (&id, 1) == 1)
    {
        auto& entry = entryFor (id);

        if (! entry.isPending)
        {
            entry.isPending = true;
            pendingCallbacks.push_back (&entry);
        }
    }

    runDueCallbacks();

    // stateJustLoaded is cleared only after a block in which neither load flag was set, so links
    // sit out at least one full block after a load.
    if (! loadingPreset.load (std::memory_order_relaxed) && ! loadingState.load (std::memory_order_relaxed))
        stateJustLoaded.store (false, std::memory_order_relaxed);
}

void ParameterManager::runDueCallbacks()
{
    // A dropped identifier left some part of the chain stale: bring every parameter up to date.
    const bool resync = resyncPending.exchange (false, std::memory_order_relaxed);

    if (resync)
    {
        // A resync schedules every entry, in declaration order, that is not already due.
        for (auto* entry : entriesInOrder)
        {
            if (! entry->isPending)
            {
                entry->isPending = true;
                pendingCallbacks.push_back (entry);
            }
        }
    }

    for (auto* entry : pendingCallbacks)
    {
        entry->isPending = false;
        const auto value = valueOf (*entry);

        // A resync also refreshes every cached value, except during a preset load.
        if (resync && ! loadingPreset.load (std::memory_order_relaxed))
            entry->declaration->cachedValue = value;

        // A declaration without a value callback is skipped.
        if (entry->declaration->valueCallback)
            entry->declaration->valueCallback (value);
    }

    // clear keeps the reserved capacity for the next block.
    pendingCallbacks.clear();
}

//==============================================================================
void ParameterManager::addParameterListener (juce::StringRef id, Listener* listener)
{
    // listeners.at throws std::out_of_range for an undeclared identifier, and nothing is added.
    auto& entry = listeners.at (juce::String (id));
    const juce::ScopedLock listenerTurn (entry.lock);
    entry.list.add (listener);
}

void ParameterManager::removeParameterListener (juce::StringRef id, Listener* listener)
{
    auto& entry = listeners.at (juce::String (id));
    const juce::ScopedLock listenerTurn (entry.lock);
    entry.list.remove (listener);
}
} // namespace quendril
