// Replacing the state: preset loads and host restores, hidden values, parameters kept from
// presets, and bytes that must change nothing.
#include "tests/framework/parameters/ParameterManagerTestSupport.h"

#include "framework/state/StrictValueTreeReader.h"

#include <cmath>

using namespace registry_test;

namespace
{
class StateReplacement : public ::testing::Test
{
protected:
    // Power is declared with a default of 1 and kept out of presets, gain is an ordinary float
    // parameter, and reset and freeze are not host parameters, so a save stores their values as
    // hidden children; the save test counts exactly two of those.
    void SetUp() override
    {
        host.declare ("power", ParamData::Bool, 1.0f).isPresetParam = false;
        host.declareFloat ("gain", -48.0f, 48.0f);
        host.declare ("reset", ParamData::Bool).isHostParam = false;
        host.declare ("freeze", ParamData::Bool).isHostParam = false;
        host.registerAll();
    }

    // Runs the registry's pending updates through `audio`, as a processed block does; the tests
    // rely on it to clear stateJustLoaded and to deliver values to the host callbacks.
    void block() { audio.run ([this] { registry.applyPendingUpdates(); }); }

    /** The state as a save would write it, after `edit` changed the copy. */
    juce::MemoryBlock savedState (std::function<void (juce::ValueTree&)> edit = {})
    {
        // writeValuesIntoStateCopy adds the hidden values to this copy only;
        // SaveCopyGetsHiddenValuesAndLeavesTheLiveTree checks that the live tree stays as it was.
        auto copy = registry.valueTreeState->copyState();
        registry.writeValuesIntoStateCopy (copy);

        // A default-constructed std::function is empty, so a plain savedState() returns the save
        // unedited.
        if (edit)
            edit (copy);

        return toBytes (copy);
    }

    void load (const juce::MemoryBlock& bytes) { registry.loadPresetState (bytes.getData(), (int) bytes.getSize()); }

    // A void `value` leaves out the value property, so UnknownHiddenChildIsSkipped can test a
    // child that names a parameter but holds no value.
    static juce::ValueTree hiddenChild (const juce::String& name, juce::var value)
    {
        juce::ValueTree child (ParameterManager::hiddenParamType);
        child.setProperty (ParameterManager::hiddenParamName, name, nullptr);

        if (! value.isVoid())
            child.setProperty (ParameterManager::hiddenParamValue, value, nullptr);

        return child;
    }

    // Walks from the last child down, so removing child i never shifts a child not yet visited;
    // its signature matches savedState's `edit`, so it can be passed there directly.
    static void removeHiddenChildren (juce::ValueTree& tree)
    {
        for (int i = tree.getNumChildren(); --i >= 0;)
            if (tree.getChild (i).hasType (ParameterManager::hiddenParamType))
                tree.removeChild (i, nullptr);
    }

    RegistryHost host;
    ParameterManager& registry = host.registry;
    AudioThread audio;
};
} // namespace

TEST_F (StateReplacement, PresetKeepsPowerWhileAHostRestoreSetsIt)
{
    // The preset is saved with power at its default of 1, so each later load would switch power
    // back on if presets carried it.
    block();
    const auto presetWithPowerOn = savedState();
    RecordingListener powerListener;
    registry.addParameterListener ("power", &powerListener);

    registry.setValue ("power", 0.0f);
    block();
    load (presetWithPowerOn);
    EXPECT_EQ (registry.getValue ("power"), 0.0f);

    // Power is switched on and off again with no block in between, so the load meets a change that
    // has not yet been applied and must still keep 0.
    registry.setValue ("power", 1.0f);
    registry.setValue ("power", 0.0f);
    load (presetWithPowerOn);
    EXPECT_EQ (registry.getValue ("power"), 0.0f) << "switched off and loaded before the next block";

    // Counting the listener's changes before and after shows the load does not even set power to
    // the value it already has.
    const auto heardBefore = powerListener.changes().size();
    load (presetWithPowerOn);
    EXPECT_EQ (powerListener.changes().size(), heardBefore) << "power never moves during a preset load";

    // restoreState is given the same bytes but sets every parameter, so power comes back to the
    // saved 1.
    registry.restoreState (presetWithPowerOn.getData(), (int) presetWithPowerOn.getSize());
    EXPECT_EQ (registry.getValue ("power"), 1.0f) << "a host restore sets every parameter";
    registry.removeParameterListener ("power", &powerListener);
}

TEST_F (StateReplacement, PresetKeepsPowerEvenWhenAHiddenChildNamesIt)
{
    // A hidden child naming power must not bring power in through the back door; the load still
    // leaves it at 0.
    const auto presetNamingPower = savedState ([] (juce::ValueTree& t) { t.appendChild (hiddenChild ("power", 1.0), nullptr); });

    registry.setValue ("power", 0.0f);
    block();
    load (presetNamingPower);
    EXPECT_EQ (registry.getValue ("power"), 0.0f);
}

TEST_F (StateReplacement, FlagsAroundALoad)
{
    RecordingListener listener;
    bool flagsDuringLoad = false;
    // The listener fires while gain moves from its saved value to 6, which records all three flags
    // as they stand in the middle of the load.
    listener.onChange = [&] { flagsDuringLoad = registry.loadingPreset && registry.loadingState && registry.stateJustLoaded; };
    registry.addParameterListener ("gain", &listener);

    const auto preset = savedState ([] (juce::ValueTree& t) { t.getChildWithProperty ("id", "gain").setProperty ("value", 6.0, nullptr); });
    load (preset);

    EXPECT_TRUE (flagsDuringLoad);
    EXPECT_FALSE (registry.loadingPreset);
    EXPECT_FALSE (registry.loadingState);
    // stateJustLoaded outlives the load and is cleared only by the next block(); the two flags for
    // the load itself are already down.
    EXPECT_TRUE (registry.stateJustLoaded) << "until the next block";
    EXPECT_EQ (registry.getValue ("gain"), 6.0f);

    block();
    EXPECT_FALSE (registry.stateJustLoaded);
    // The host callback sees 6 only after the block has applied the pending update.
    EXPECT_EQ (lastCallbackValue (host, "gain"), 6.0f);
    registry.removeParameterListener ("gain", &listener);
}

TEST_F (StateReplacement, HiddenValuesComeBackFromTheirChildren)
{
    registry.setValue ("reset", 1.0f);
    const auto withReset = savedState();
    // Both copies are taken with reset at 1; withoutHidden differs only in lacking the hidden
    // children.
    const auto withoutHidden = savedState (removeHiddenChildren);

    registry.setValue ("reset", 0.0f);
    load (withReset);
    EXPECT_EQ (registry.getValue ("reset"), 1.0f);

    // A preset without the child leaves reset at whatever it was, and the restoreState below does
    // the same, keeping 1.
    registry.setValue ("reset", 0.0f);
    load (withoutHidden);
    EXPECT_EQ (registry.getValue ("reset"), 0.0f) << "a tree without the child leaves it";

    registry.setValue ("reset", 1.0f);
    registry.restoreState (withoutHidden.getData(), (int) withoutHidden.getSize());
    EXPECT_EQ (registry.getValue ("reset"), 1.0f);
}

TEST_F (StateReplacement, UnknownHiddenChildIsSkipped)
{
    const auto bytes = savedState ([] (juce::ValueTree& t)
    {
        removeHiddenChildren (t);
        t.appendChild (hiddenChild ("ghost", 1.0), nullptr);
        t.appendChild (hiddenChild ("reset", 1.0), nullptr);
        // With freeze set to 1 beforehand, a child holding no value puts freeze back to its
        // default of 0 instead of leaving it.
        t.appendChild (hiddenChild ("freeze", {}), nullptr);
    });

    registry.setValue ("freeze", 1.0f);
    load (bytes);
    EXPECT_EQ (registry.getValue ("reset"), 1.0f) << "the walk goes on past an unknown name";
    EXPECT_EQ (registry.getValue ("freeze"), 0.0f) << "no value: the default";
}

TEST_F (StateReplacement, HiddenChildNamingAHostParameterWinsOverItsParamChild)
{
    // JUCE 7.0.5 calls tree listeners last-added first; the outcome must not depend on that.
    const auto bytes = savedState ([] (juce::ValueTree& t)
    {
        // Both children name gain, the param child with 6 and the hidden child with -3; both load
        // paths must settle on -3.
        t.getChildWithProperty ("id", "gain").setProperty ("value", 6.0, nullptr);
        t.appendChild (hiddenChild ("gain", -3.0), nullptr);
    });

    load (bytes);
    EXPECT_EQ (registry.getValue ("gain"), -3.0f);

    registry.setValue ("gain", 0.0f);
    registry.restoreState (bytes.getData(), (int) bytes.getSize());
    EXPECT_EQ (registry.getValue ("gain"), -3.0f);
}

TEST_F (StateReplacement, HiddenValueNamedByAnIdChild)
{
    const auto bytes = savedState ([] (juce::ValueTree& t)
    {
        removeHiddenChildren (t);
        // The child is of type "PARAM" rather than the hidden type, yet its id names the hidden
        // parameter, and the load still takes its value.
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", "reset", nullptr);
        child.setProperty ("value", 1.0, nullptr);
        t.appendChild (child, nullptr);
    });

    load (bytes);
    EXPECT_EQ (registry.getValue ("reset"), 1.0f);
}

TEST_F (StateReplacement, AnyRootTypeReplacesTheState)
{
    const auto bytes = savedState ([] (juce::ValueTree& t)
    {
        // The root is rebuilt under a foreign type with the same properties and children; the live
        // state adopts that type.
        juce::ValueTree other ("Elsewhere_state");
        other.copyPropertiesAndChildrenFrom (t, nullptr);
        t = other;
    });

    load (bytes);
    EXPECT_EQ (registry.valueTreeState->state.getType().toString(), "Elsewhere_state");
}

TEST_F (StateReplacement, SaveCopyGetsHiddenValuesAndLeavesTheLiveTree)
{
    registry.setValue ("reset", 1.0f);
    const auto liveBefore = registry.valueTreeState->state.createCopy();

    auto copy = registry.valueTreeState->copyState();
    removeHiddenChildren (copy);
    // Writing twice into one copy must update the hidden children rather than append a second set,
    // leaving one child each for reset and freeze.
    registry.writeValuesIntoStateCopy (copy);
    registry.writeValuesIntoStateCopy (copy);

    EXPECT_EQ ((double) copy.getChildWithProperty (ParameterManager::hiddenParamName, "reset")[ParameterManager::hiddenParamValue], 1.0);
    int hidden = 0;

    for (const auto& child : copy)
        hidden += child.hasType (ParameterManager::hiddenParamType) ? 1 : 0;

    EXPECT_EQ (hidden, 2) << "appended once each, then updated";
    EXPECT_TRUE (registry.valueTreeState->state.isEquivalentTo (liveBefore));
    // Two saves with nothing changed in between must give identical bytes.
    EXPECT_EQ (savedState(), savedState()) << "saving twice gives the same bytes";
}

TEST_F (StateReplacement, LoadHoldsTheStateLock)
{
    RecordingListener listener;
    bool otherThreadGotLock = true;
    listener.onChange = [&]
    {
        // juce::CriticalSection is reentrant, so a tryEnter on the loading thread itself would
        // succeed; only another thread can show the lock is held, and join() makes its result
        // visible before the check.
        std::thread other ([&]
        {
            otherThreadGotLock = registry.getStateLock().tryEnter();

            if (otherThreadGotLock)
                registry.getStateLock().exit();
        });
        other.join();
    };
    registry.addParameterListener ("gain", &listener);

    load (savedState ([] (juce::ValueTree& t) { t.getChildWithProperty ("id", "gain").setProperty ("value", 2.0, nullptr); }));
    EXPECT_FALSE (otherThreadGotLock);
    registry.removeParameterListener ("gain", &listener);
}

//==============================================================================
TEST_F (StateReplacement, BadBytesChangeNothing)
{
    registry.setValue ("gain", 5.0f);
    registry.setValue ("reset", 1.0f);
    // `good` differs from the live state (gain -7 against 5) and still carries reset at 1, so any
    // partial load of it would show in the comparison with `before`.
    const auto good = savedState ([] (juce::ValueTree& t) { t.getChildWithProperty ("id", "gain").setProperty ("value", -7.0, nullptr); });
    const auto before = savedState();

    // Each input goes through both loadPresetState and restoreState; neither may change the saved
    // bytes or raise stateJustLoaded.
    auto expectUnchanged = [&] (const void* data, int size, const juce::String& what)
    {
        registry.loadPresetState (data, size);
        registry.restoreState (data, size);
        EXPECT_EQ (savedState(), before) << what;
        EXPECT_FALSE (registry.stateJustLoaded) << what;
    };

    const auto* bytes = static_cast<const juce::uint8*> (good.getData());
    const auto size = (int) good.getSize();

    expectUnchanged (nullptr, 0, "no bytes");
    expectUnchanged (bytes, 0, "zero size");
    expectUnchanged (bytes, -5, "negative size");

    // A zero first byte makes an empty type name, which the strict reader refuses.
    const juce::uint8 zeroLeading[] { 0, 'X', 0, 0, 0 };
    expectUnchanged (zeroLeading, (int) sizeof (zeroLeading), "zero leading byte");

    // Every proper prefix of a valid save is tried, from 1 byte up to size - 1.
    for (int length = 1; length < size; ++length)
        expectUnchanged (bytes, length, "truncated to " + juce::String (length));

    // One extra zero byte after a complete tree is refused as trailing data.
    juce::MemoryBlock trailing (good);
    trailing.append ("\0", 1);
    expectUnchanged (trailing.getData(), (int) trailing.getSize(), "one byte too many");

    // A fixed seed makes the 300 noise inputs the same on every run.
    juce::Random random (20260101);

    for (int i = 0; i < 300; ++i)
    {
        // nextInt with a range excludes its end, so the lengths run from 1 to 599 bytes.
        juce::MemoryBlock noise ((size_t) random.nextInt ({ 1, 600 }));

        for (size_t b = 0; b < noise.getSize(); ++b)
            noise[b] = (char) random.nextInt (256);

        if (random.nextBool())
            noise[0] = 'T'; // a type name start, so the reader gets further in

        expectUnchanged (noise.getData(), (int) noise.getSize(), "random bytes " + juce::String (i));
    }

    // Loading the untouched bytes afterwards shows that the refusals came from the damage and not
    // from `good` itself.
    load (good);
    EXPECT_EQ (registry.getValue ("gain"), -7.0f) << "the intact bytes do load";
}

TEST_F (StateReplacement, CorruptedSavesEitherLoadCleanlyOrChangeNothing)
{
    const auto good = savedState();
    juce::Random random (7);

    for (int i = 0; i < 300; ++i)
    {
        juce::MemoryBlock corrupt (good);

        // One to three random bytes are overwritten; a byte may be hit twice or keep its value, so
        // `corrupt` can still equal `good`.
        for (int flips = 1 + random.nextInt (3); --flips >= 0;)
            corrupt[(size_t) random.nextInt ((int) corrupt.getSize())] = (char) random.nextInt (256);

        const auto before = savedState();
        // The strict reader decides which case applies: bytes it refuses must change nothing,
        // while bytes it accepts may load but must still leave every parameter finite.
        const bool wellFormed = quendril::readValueTreeStrictly (corrupt.getData(), corrupt.getSize()).isValid();
        load (corrupt);

        if (! wellFormed)
        {
            EXPECT_EQ (savedState(), before) << "corruption " << i;
        }

        // Every declared parameter is checked, including those the corrupted tree may have left
        // out or filled with odd values.
        for (const auto& [id, d] : registry.declarations)
            EXPECT_TRUE (std::isfinite (registry.getValue (id))) << id;
    }
}
