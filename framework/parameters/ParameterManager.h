#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "audiodev/RelaxedAtomic.h" // copyable, so declarations and links stay copyable
#include "framework/parameters/OrderedListenerList.h"

#include <atomic>
#include <functional>
#include <map>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quendril
{
/** The parameter registry: declares every parameter as a host parameter (inside the
    AudioProcessorValueTreeState it owns) or as a hidden value, reads and sets them by identifier,
    routes every change to the audio thread and runs the links between parameters.

    Calling order: addLink for every link, registerParameters once, then anything else.

    Threads
    - Changes may come from any thread. Listeners run at once on the changing thread; a change
      made off the audio thread is dispatched again on the audio thread by applyPendingUpdates,
      the only place value callbacks run (once per parameter and block, with the current value).
    - Links are worked out on the audio thread only. A link moving a partner takes the partner's
      JUCE notification lock; so that JUCE's parameter locks are never taken in both orders, no
      other audio-thread code and no listener sets a linked parameter.
    - A queue that drops an identifier (2047 already waiting) makes the next block run every
      value callback, so the signal chain never stays on a stale value.
    - Identifiers must be declared: every operation given an undeclared one throws
      std::out_of_range and changes nothing.

    State lock
    - getStateLock() is the one lock around every write to the state tree and around the copy a
      save serialises (loadPresetState, setLinkDelta off the audio thread, registration, the
      processor's state save and restore, the preset library). It is never taken on the audio
      thread, so nothing on that thread writes the tree: an offset that a link changes there
      lives in the link until writeValuesIntoStateCopy puts it into a saved state. */
class ParameterManager : public juce::AudioProcessorValueTreeState::Listener,
                         public juce::ValueTree::Listener
{
public:
    //==============================================================================
    /** The declaration of one parameter.

        Its default text functions read the label and choices of the object they were created
        in, their origin, also from every copy: the registry's copy holds an empty label while the
        value text still carries the unit. Build declarations in place, in storage that never
        moves them (members, std::array, std::deque, heap objects), and keep them alive and
        unchanged for as long as the registry lives. Copy assignment is deleted and there is no
        move, so a declaration is never re-seated over another. */
    struct ParamData
    {
        enum ParamType { Bool = 0, Int = 1, Float = 2, Choice = 3 };

        ParamData();
        ParamData (const ParamData&) = default;
        ParamData& operator= (const ParamData&) = delete;
        ~ParamData() = default;

        int type = Float;
        juce::String name;
        juce::String id;
        juce::String label;
        juce::StringArray choices;
        juce::NormalisableRange<float> range;
        float defaultValue = 0.0f;
        bool isPresetParam = true;
        bool isHostParam = true;
        std::function<juce::String (float, int)> stringFromValue;
        std::function<float (const juce::String&)> valueFromString;
        std::function<juce::String (bool, int)> stringFromBool;
        std::function<bool (const juce::String&)> boolFromString;
        std::function<juce::String (int, int)> stringFromInt;
        std::function<int (const juce::String&)> intFromString;
        bool isMeta = false;
        bool isAutomatable = true;
        int versionHint = 1;
        int category = 0;
        std::function<void (float)> valueCallback;
        /** The last value accepted on the audio thread outside a preset load; read by the links. */
        AudioDev::RelaxedAtomic<float> cachedValue { 0.0f };

        /** A logarithmic range from start to end (both positive, start below end) whose legal
            values keep their normalised position within [lowestPosition, highestPosition]. */
        static juce::NormalisableRange<float> generateFrequencyRange (float start, float end,
                                                                     float lowestPosition,
                                                                     float highestPosition);
    };

    //==============================================================================
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void parameterChanged (const juce::String& id, float value) = 0;
    };

    //==============================================================================
    /** A fixed-size queue of identifiers, lock-free for one writer and one reader at a time. */
    class UpdateFifo
    {
    public:
        static constexpr int numSlots = 2048;
        /** One slot always stays free to tell a full queue from an empty one. */
        static constexpr int maxWaiting = numSlots - 1;

        UpdateFifo();

        /** Queues all `count` identifiers, or none when they do not fit; false when dropped. */
        bool addToFIFO (const juce::String* items, int count);

        /** Takes up to `count` identifiers; returns how many were taken. */
        int readFromFIFO (juce::String* items, int count);

        int getNumReady() const noexcept { return fifo.getNumReady(); }

    private:
        juce::AbstractFifo fifo { numSlots };
        juce::Array<juce::String> identifiers;
    };

    //==============================================================================
    /** The listeners of one parameter, called under its own recursive lock. */
    struct LockedListeners
    {
        juce::CriticalSection lock;
        OrderedListenerList<Listener> list;
    };

    //==============================================================================
    /** A link between two parameters, optionally switched on by a third (above 0.5). */
    struct LinkInfo
    {
        enum LinkType { Mirror = 0, Offset = 1, InvertedOffset = 2, MinimumGap = 3 };
        enum LinkValue { Plain = 0, Normalised = 1 };

        LinkInfo (const juce::String& first, const juce::String& second, const juce::String& switchId,
                  LinkType type, LinkValue value, float gap);

        /** The root property of the state that keeps `delta`: the switch identifier + "_delta". */
        juce::Identifier getDeltaProperty() const;

        juce::String firstParamId;
        juce::String secondParamId;
        juce::String switchParamId;
        int type;
        int value;
        /** Offset of the two offset kinds, first minus second; written on the audio thread. */
        AudioDev::RelaxedAtomic<float> delta { 0.0f };
        float gap;
        bool isUpdating = false;
    };

    //==============================================================================
    ParameterManager();
    ~ParameterManager() override;

    void addParam (ParamData declaration);
    void registerParameters (juce::Array<ParamData> declarations, juce::AudioProcessor& processor,
                             juce::String stateType);

    /** Sets a plain value: a host parameter snaps and clamps it, a hidden value stores it as is. */
    void setValue (const juce::String& id, float value, bool unused = false);
    void setNormValue (const juce::String& id, float value, bool unused = false);
    float getValue (juce::String id) const;
    float getNormalizedValue (juce::String id) const;

    /** Null for a hidden value. */
    juce::RangedAudioParameter* getParam (const juce::String& id) const;
    void beginChangeGesture (const juce::String& id) const;
    void endChangeGesture (const juce::String& id) const;

    /** Every change enters here, on whatever thread made it. */
    void parameterChanged (const juce::String& id, float value) override;

    /** Block start, on the audio thread, before anything reads parameter-driven state:
        dispatches again the changes waiting at this moment, then runs each due value callback
        once with the parameter's current value. Never allocates and takes no lock but the
        per-parameter listener locks. */
    void applyPendingUpdates();

    void addParameterListener (juce::StringRef id, Listener* listener);
    void removeParameterListener (juce::StringRef id, Listener* listener);

    /** Links go in before registerParameters, which marks the identifiers they name as meta. */
    void addLink (LinkInfo link);
    void checkAndCalculateLinks (const juce::String& id);
    /** Off the audio thread this also writes the state property (under the state lock); on the
        audio thread only the link keeps it, and saved states get it from writeValuesIntoStateCopy. */
    void setLinkDelta (LinkInfo& link, float delta) const;
    void loadLinkDeltas();

    /** Restores the hidden values from the "hidden_param" children of a replaced state tree; a
        child naming no declared identifier is skipped. loadPresetState and restoreState do this
        themselves after the value-tree state has set the host parameters, whatever order JUCE
        calls the tree's listeners in. */
    void valueTreeRedirected (juce::ValueTree& tree) override;

    /** Replaces the state with a preset's bytes, keeping the parameters excluded from presets.
        Bytes that are not exactly one well-formed value tree change nothing. */
    void loadPresetState (const void* data, int size);

    /** The host's state restore: replaces the state with the tree in the bytes, every parameter
        included, with the same strict reading, lock and flags as a preset load. The processor's
        setStateInformation can hand its bytes straight to this. */
    void restoreState (const void* data, int size);

    /** Completes a copy of the state for saving: each hidden value into its "hidden_param" child
        (updated or appended) and each offset link's delta into its "_delta" property. */
    void writeValuesIntoStateCopy (juce::ValueTree& stateCopy) const;

    juce::CriticalSection& getStateLock() const noexcept { return stateLock; }

    /** Set when a queue dropped an identifier; the next block then runs every value callback. */
    bool isResyncPending() const noexcept { return resyncPending.load (std::memory_order_relaxed); }

    static const juce::Identifier hiddenParamType;
    static const juce::Identifier hiddenParamName;
    static const juce::Identifier hiddenParamValue;

    //==============================================================================
    // Read directly by the processor's state save and restore, the preset library and the
    // controls. The maps are filled during registration and never change afterwards, so they
    // are read without a lock on any thread.
    std::atomic<bool> loadingPreset { false };
    std::atomic<bool> loadingState { false };
    std::atomic<bool> stateJustLoaded { false };
    std::unique_ptr<juce::AudioProcessorValueTreeState> valueTreeState;
    std::map<juce::String, ParamData> declarations;
    std::map<juce::String, std::atomic<float>> hiddenValues;
    /** In the order they were added; none is added or removed after registration. */
    juce::Array<LinkInfo> links;

    // The names the interface toolkit reads the declarations and the value-tree state by.
    const std::map<juce::String, ParamData>& params = declarations;
    const std::unique_ptr<juce::AudioProcessorValueTreeState>& apvts = valueTreeState;

private:
    // What one identifier resolves to, found with a single lookup; pointers into the maps,
    // which never change after registration.
    struct Entry
    {
        const juce::String* key = nullptr; // the map's own string, so a queue never frees one
        ParamData* declaration = nullptr;
        LockedListeners* listeners = nullptr;
        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float>* hostValue = nullptr;
        std::atomic<float>* hiddenValue = nullptr;
        bool isPending = false; // audio thread only: already due in this block
    };

    juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout;
    std::vector<Entry*> pendingCallbacks;
    UpdateFifo changeQueue;
    UpdateFifo callbackQueue;
    std::map<juce::String, LockedListeners> listeners;
    std::atomic<std::thread::id> audioThreadId {};
    struct StringHash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };

    std::unordered_map<juce::String, Entry, StringHash> entries; // the audio thread's lookup
    std::vector<Entry*> entriesInOrder;
    juce::SpinLock changeQueueWriters;
    mutable juce::CriticalSection stateLock;
    std::atomic<bool> resyncPending { false };
    std::atomic<std::thread::id> explicitRestoreThread {};

    Entry& entryFor (const juce::String& id) { return entries.at (id); }
    const Entry& entryFor (const juce::String& id) const { return entries.at (id); }
    juce::RangedAudioParameter& requireParameter (const Entry&) const;
    std::atomic<float>& requireHiddenValue (const Entry&) const;
    float valueOf (const Entry&) const;
    float normalise (const Entry&, float plainValue) const;
    const juce::NormalisableRange<float>& rangeOf (const Entry&) const;
    bool isAudioThread() const noexcept;
    void dispatchChange (Entry&, float value);
    void queueChange (const Entry&);
    void queueCallback (const Entry&);
    void resolveHostParameters();
    void appendHiddenValueChildren();
    void runDueCallbacks();

    float readLinked (const LinkInfo&, const juce::String& id) const;
    void writeLinked (const LinkInfo&, const juce::String& id, float value);
    void applyLink (LinkInfo&, const juce::String& changedId);
    void applyMinimumGap (const LinkInfo&, bool firstMoved, float first, float second);

    static bool hasStorage (const Entry& entry) noexcept
    {
        return entry.declaration->isHostParam ? entry.parameter != nullptr : entry.hiddenValue != nullptr;
    }

    void replaceStateWith (juce::ValueTree tree, bool isPreset);
    void restoreHiddenValues (const juce::ValueTree& tree);
    void restoreHiddenValuesNamedById (const juce::ValueTree& tree);

    JUCE_DECLARE_NON_COPYABLE (ParameterManager)
};
} // namespace quendril
