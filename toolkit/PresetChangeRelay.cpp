/*
 * Hands presets to a handler on the message thread, using one optional slot under a lock as the
 * shared state. Calls made off that thread fill the slot and post at most one callAsync until the
 * slot is emptied; the posted call, or a delivery made directly on the message thread, empties it.
 */
#include "toolkit/PresetChangeRelay.h"

namespace quendril
{
PresetChangeRelay::PresetChangeRelay (juce::Component& ownerComponent, Handler presetHandler)
    : owner (&ownerComponent), handler (std::move (presetHandler))
{
}

void PresetChangeRelay::deliver (const PresetManager::Preset& preset)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        {
            const juce::ScopedLock guard (waitingLock);
            waiting.reset();
        }
        handler (preset);
        return;
    }

    bool alreadyPosted = false;
    {
        const juce::ScopedLock guard (waitingLock);
        alreadyPosted = waiting.has_value();
        waiting = preset;
    }

    if (alreadyPosted)
        return;

    // The relay lives as long as its owner, so `this` is safe to use while the owner is there.
    const auto posted = juce::MessageManager::callAsync ([target = owner, this]
    {
        if (target.getComponent() != nullptr)
            deliverWaiting();
    });

    // If posting fails, the slot is cleared, so a later report posts again instead of finding the
    // slot full and returning.
    if (! posted)
    {
        const juce::ScopedLock guard (waitingLock);
        waiting.reset();
    }
}

void PresetChangeRelay::deliverWaiting()
{
    std::optional<PresetManager::Preset> preset;
    {
        const juce::ScopedLock guard (waitingLock);
        preset.swap (waiting);
    }

    if (preset)
        handler (*preset);
}
} // namespace quendril
