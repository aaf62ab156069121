#pragma once

#include "framework/presets/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace quendril
{
/** Carries the preset library's presetChanged reports to the message thread for a component.

    The library reports on the thread that changed the state: the host's, while it restores a
    saved state. A report made on the message thread is handled at once; one made elsewhere is
    copied and handled on a later turn of the message loop, and several such reports before that
    turn are handled once, with the latest. A report still waiting when a newer one is handled at
    once is dropped. Nothing is handled once the component is gone.

    Build it on the message thread, as a member of the component it serves. */
class PresetChangeRelay
{
public:
    using Handler = std::function<void (const PresetManager::Preset&)>;

    PresetChangeRelay (juce::Component& owner, Handler handler);

    /** Any thread. */
    void deliver (const PresetManager::Preset& preset);

private:
    void deliverWaiting();

    // Made here, on the message thread: other threads only copy it.
    const juce::Component::SafePointer<juce::Component> owner;
    const Handler handler;
    juce::CriticalSection waitingLock;
    std::optional<PresetManager::Preset> waiting;

    JUCE_DECLARE_NON_COPYABLE (PresetChangeRelay)
};
} // namespace quendril
