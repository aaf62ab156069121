/*
 * Turns serialised bytes into the parameter state, either as a preset or as a host restore, and
 * writes hidden values and link deltas into a state copy for saving. The bytes first pass
 * readValueTreeStrictly, and an invalid tree or an absent value-tree state leaves everything as it
 * was. Under stateLock, replaceStateWith raises the load flags, hands the tree to the value-tree
 * state, then restores hidden values and link deltas itself. For a preset it then puts back the
 * values of parameters that presets leave alone, and applies preset parameters stored by id.
 * explicitRestoreThread tells valueTreeRedirected when replaceStateWith is already handling the
 * restore on this thread.
 */
#include "framework/parameters/ParameterManager.h"
#include "framework/state/StrictValueTreeReader.h"

#include <cmath>
#include <utility>
#include <vector>

namespace quendril
{
namespace
{
// How the value-tree state stores a host parameter: a "PARAM" child with "id" and "value".
const juce::Identifier hostParamType { "PARAM" };
const juce::Identifier hostParamId { "id" };
const juce::Identifier hostParamValue { "value" };

// Narrowing first means a double beyond float range becomes infinity and falls back too: 1e300 and
// NaN both give the fallback.
float finiteOr (double value, float fallback)
{
    const auto narrowed = (float) value;
    return std::isfinite (narrowed) ? narrowed : fallback;
}

/** Sets the load flags for one replacement and puts them back however it ends. */
class ScopedLoadFlags
{
public:
    // The previous flag values are saved before anything is set, so a nested load puts back the
    // outer load's flags rather than false; stateJustLoaded is only raised here, never put back by
    // this object.
    ScopedLoadFlags (std::atomic<bool>& loadingPresetFlag, std::atomic<bool>& loadingStateFlag,
                     std::atomic<bool>& stateJustLoaded, bool isPreset)
        : loadingPreset (loadingPresetFlag), loadingState (loadingStateFlag),
          wasLoadingPreset (loadingPreset.load()), wasLoadingState (loadingState.load()), preset (isPreset)
    {
        // A host restore touches only loadingState, so one running inside a preset load leaves
        // loadingPreset raised.
        if (preset)
            loadingPreset = true;

        loadingState = true;
        stateJustLoaded = true;
    }

    ~ScopedLoadFlags()
    {
        loadingState = wasLoadingState;

        if (preset)
            loadingPreset = wasLoadingPreset;
    }

private:
    std::atomic<bool>& loadingPreset;
    std::atomic<bool>& loadingState;
    const bool wasLoadingPreset, wasLoadingState, preset;
};
} // namespace

void ParameterManager::loadPresetState (const void* data, int size)
{
    // Zero and negative sizes are ignored; corrupt bytes give an invalid tree, which
    // replaceStateWith drops, so the state stays unchanged.
    if (size > 0)
        replaceStateWith (readValueTreeStrictly (data, (size_t) size), true);
}

void ParameterManager::restoreState (const void* data, int size)
{
    if (size > 0)
        replaceStateWith (readValueTreeStrictly (data, (size_t) size), false);
}

void ParameterManager::replaceStateWith (juce::ValueTree tree, bool isPreset)
{
    if (! tree.isValid() || valueTreeState == nullptr)
        return;

    const juce::ScopedLock stateTurn (stateLock);

    // A preset leaves some parameters as they are now. Writing their current values into the
    // incoming tree keeps them from moving even for the blocks that run during the load.
    std::vector<std::pair<const Entry*, float>> kept;

    // Each parameter not marked isPresetParam has its current value recorded and written into
    // every PARAM child with its id.
    if (isPreset)
    {
        for (const auto& [id, declaration] : declarations)
        {
            if (declaration.isPresetParam)
                continue;

            const auto& entry = entryFor (id);
            const auto value = valueOf (entry);
            kept.emplace_back (&entry, value);

            for (auto child : tree)
                if (child.hasType (hostParamType) && child[hostParamId].toString() == id)
                    child.setProperty (hostParamValue, (double) value, nullptr);
        }
    }

    {
        const ScopedLoadFlags flags (loadingPreset, loadingState, stateJustLoaded, isPreset);

        // JUCE calls the tree's listeners in no order we can rely on, so the hidden values are
        // restored here, after the value-tree state has set every host parameter.
        explicitRestoreThread = std::this_thread::get_id();
        // While replaceState runs, explicitRestoreThread is this thread, so valueTreeRedirected
        // called from inside it skips its own restore; the empty id afterwards lets later
        // redirects restore again.
        valueTreeState->replaceState (tree);
        explicitRestoreThread = std::thread::id();

        restoreHiddenValues (valueTreeState->state);
        loadLinkDeltas();
    }

    // A host restore ends here, so the stored values win for every parameter.
    if (! isPreset)
        return;

    // The recorded values are set once more after the hidden restores, which could otherwise have
    // moved them.
    for (const auto& [entry, value] : kept)
        setValue (*entry->key, value);

    // Runs last, so a preset parameter found as a PARAM child by id overrides what the hidden
    // restore gave it.
    restoreHiddenValuesNamedById (valueTreeState->state);
}

void ParameterManager::valueTreeRedirected (juce::ValueTree& tree)
{
    if (explicitRestoreThread.load() != std::this_thread::get_id())
        restoreHiddenValues (tree);
}

void ParameterManager::restoreHiddenValues (const juce::ValueTree& tree)
{
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        const auto child = tree.getChild (i);

        if (! child.hasType (hiddenParamType))
            continue;

        // An unknown name is skipped; the children after it still count.
        const auto found = entries.find (child[hiddenParamName].toString());

        if (found == entries.end())
            continue;

        const auto& entry = found->second;
        const auto& declaration = *entry.declaration;

        if (! hasStorage (entry))
            continue;

        // A child without a value, or with a non-finite one, sets the declared default.
        const auto value = child.hasProperty (hiddenParamValue)
                               ? finiteOr (child[hiddenParamValue], declaration.defaultValue)
                               : declaration.defaultValue;
        setValue (*entry.key, value);
    }
}

void ParameterManager::restoreHiddenValuesNamedById (const juce::ValueTree& tree)
{
    for (const auto& [id, declaration] : declarations)
    {
        const auto& entry = entryFor (id);

        if (entry.declaration->isHostParam || ! entry.declaration->isPresetParam || ! hasStorage (entry))
            continue;

        // Takes the first child whose id matches; with none, the parameter keeps its value.
        const auto child = tree.getChildWithProperty (hostParamId, id);

        if (child.isValid())
            setValue (id, finiteOr (child[hostParamValue], entry.declaration->defaultValue));
    }
}

void ParameterManager::writeValuesIntoStateCopy (juce::ValueTree& stateCopy) const
{
    // Each hidden value ends up in one child named by its id: an existing child is reused,
    // otherwise one is appended.
    for (const auto& [id, value] : hiddenValues)
    {
        auto child = stateCopy.getChildWithProperty (hiddenParamName, id);

        if (! child.isValid())
        {
            child = juce::ValueTree (hiddenParamType);
            child.setProperty (hiddenParamName, id, nullptr);
            stateCopy.appendChild (child, nullptr);
        }

        child.setProperty (hiddenParamValue, (double) value.load(), nullptr);
    }

    // Only offset and inverted-offset links carry a delta, stored as a property on the root of the
    // copy.
    for (const auto& link : links)
        if (link.type == LinkInfo::Offset || link.type == LinkInfo::InvertedOffset)
            stateCopy.setProperty (link.getDeltaProperty(), (double) link.delta.load(), nullptr);
}
} // namespace quendril
