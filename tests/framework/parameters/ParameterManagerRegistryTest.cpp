// Registration, the value and gesture accessors, hidden values and undeclared identifiers.
#include "ParameterManagerTestSupport.h"

#include <stdexcept>

using namespace registry_test;

namespace
{
// Stores true for each gesture start and false for each end, in the order the host parameter
// reports them.
class GestureRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { gestures.push_back (starting); }
    std::vector<bool> gestures;
};

class Registry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A Bool default of 0.5 is used to show where on and off divide.
        host.declare ("power", ParamData::Bool, 0.5f).isPresetParam = false;
        // The label appears in the parameter's text, as "-6.0 dB", while getLabel returns empty
        // and the stored declaration's label is emptied.
        host.declareFloat ("gain", -48.0f, 48.0f).label = " dB";
        // The fractional range and default show how an Int is built. The host parameter gets the
        // range 0 to 10 and the value 3.
        host.declare ("count", ParamData::Int, 3.9f).range = { 0.9f, 10.7f };
        host.declare ("mode", ParamData::Choice, 1.0f).choices = { "Pre", "Post" };
        // A hidden value with the range 0 to 2 and a default of 0.5. It gets no host parameter,
        // only a child in the state tree.
        auto& reset = host.declareFloat ("reset", 0.0f, 2.0f, 0.5f);
        reset.isHostParam = false;
        host.declare ("lo", ParamData::Float);
        host.declare ("hi", ParamData::Float, 1.0f);
        host.declare ("link_on", ParamData::Bool);
        // The link names "lo", "hi" and the switch "link_on", so all three are marked as meta
        // parameters.
        host.registry.addLink ({ "lo", "hi", "link_on", LinkInfo::MinimumGap, LinkInfo::Normalised, 0.1f });
        host.registerAll();
    }

    RegistryHost host;
    ParameterManager& registry = host.registry;
};
} // namespace

TEST_F (Registry, CreatesHostParametersAsDeclared)
{
    // There are eight declarations. Only "reset" is hidden, which leaves seven host parameters.
    EXPECT_EQ (host.getParameters().size(), 7) << "every declaration but the hidden value";

    for (auto* p : host.getParameters())
        EXPECT_EQ (p->getLabel(), "");

    auto* gain = registry.getParam ("gain");
    ASSERT_NE (gain, nullptr);
    EXPECT_EQ (gain->getText (gain->convertTo0to1 (-6.0f), 0), "-6.0 dB");

    // A Bool with a default of 0.5 starts on, which the test shows as a value above 0.5.
    EXPECT_TRUE (registry.getValue ("power") > 0.5f) << "a Bool default of 0.5 is on";

    // Built from the range 0.9 to 10.7 and the default 3.9, it ends with the range 0 to 10 and the
    // value 3.
    auto* count = dynamic_cast<juce::AudioParameterInt*> (registry.getParam ("count"));
    ASSERT_NE (count, nullptr);
    EXPECT_EQ (count->getRange().getStart(), 0);
    EXPECT_EQ (count->getRange().getEnd(), 10);
    EXPECT_EQ (count->get(), 3);

    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (registry.getParam ("mode"));
    ASSERT_NE (mode, nullptr);
    // A Choice default of 1 selects the second entry, "Post".
    EXPECT_EQ (mode->getIndex(), 1);
    EXPECT_EQ (mode->getCurrentValueAsText(), "Post");
}

TEST_F (Registry, MarksEveryLinkedIdentifierAsMeta)
{
    for (auto* id : { "lo", "hi", "link_on" })
        EXPECT_TRUE (registry.getParam (id)->isMetaParameter()) << id;

    EXPECT_FALSE (registry.getParam ("gain")->isMetaParameter());

    // A link added after a declaration leaves it as it was declared.
    ParameterManager late;
    ParamData early;
    early.id = "early";
    late.addParam (early);
    late.addLink ({ "early", "other", {}, LinkInfo::Mirror, LinkInfo::Plain, 0.0f });
    EXPECT_FALSE (late.declarations.at ("early").isMeta);
}

TEST_F (Registry, StoresCopiesAndOneHiddenChildPerHiddenValue)
{
    for (const auto& [id, d] : registry.declarations)
    {
        // Each stored declaration starts with its cached value equal to its default, and with its
        // label emptied.
        EXPECT_EQ (d.cachedValue.load(), d.defaultValue) << id;
        EXPECT_EQ (d.label, "") << id;
    }

    const auto& state = registry.valueTreeState->state;
    EXPECT_EQ (state.getType().toString(), "Test_state");

    int hiddenChildren = 0;

    // The tree holds exactly one hidden-type child, for "reset", with its default of 0.5.
    for (const auto& child : state)
    {
        if (! child.hasType (ParameterManager::hiddenParamType))
            continue;

        ++hiddenChildren;
        EXPECT_EQ (child[ParameterManager::hiddenParamName].toString(), "reset");
        EXPECT_EQ ((double) child[ParameterManager::hiddenParamValue], 0.5);
    }

    EXPECT_EQ (hiddenChildren, 1);
}

TEST_F (Registry, HostValuesAreClampedAndSnapped)
{
    // A plain value past the range clamps to 48, which is 1.0 on the normalised scale.
    registry.setValue ("gain", 100.0f);
    EXPECT_EQ (registry.getValue ("gain"), 48.0f);
    EXPECT_EQ (registry.getParam ("gain")->getValue(), 1.0f);

    // A normalised 0.25 on −48 to 48 gives −48 + 0.25 × 96 = −24.
    registry.setNormValue ("gain", 0.25f);
    EXPECT_FLOAT_EQ (registry.getValue ("gain"), -24.0f);
    EXPECT_FLOAT_EQ (registry.getNormalizedValue ("gain"), 0.25f);

    // A plain 7.6 on the Int parameter reads back as 8.
    registry.setValue ("count", 7.6f);
    EXPECT_EQ (registry.getValue ("count"), 8.0f);
}

TEST_F (Registry, HiddenValueLivesOnlyInTheRegistry)
{
    RecordingListener listener;
    registry.addParameterListener ("reset", &listener);

    // A hidden value has no host parameter. The gesture calls on it return without throwing.
    EXPECT_EQ (registry.getParam ("reset"), nullptr);
    registry.beginChangeGesture ("reset");
    registry.endChangeGesture ("reset");

    // The plain setter stores 5 even though the range ends at 2, and the normalised read then
    // gives 1.0. The listener hears the change at once, on the calling thread.
    registry.setValue ("reset", 5.0f);
    EXPECT_EQ (registry.getValue ("reset"), 5.0f) << "stored as given, outside its range";
    EXPECT_EQ (registry.getNormalizedValue ("reset"), 1.0f);
    ASSERT_EQ (listener.changes().size(), 1u);
    EXPECT_EQ (listener.changes()[0].thread, std::this_thread::get_id());
    EXPECT_EQ (listener.changes()[0].value, 5.0f);

    // The normalised setter clamps, so 1.5 maps to the end of the range, 2.0. A normalised 0.25 on
    // 0 to 2 gives 0.5.
    registry.setNormValue ("reset", 1.5f);
    EXPECT_EQ (registry.getValue ("reset"), 2.0f);
    registry.setNormValue ("reset", 0.25f);
    EXPECT_FLOAT_EQ (registry.getValue ("reset"), 0.5f);

    registry.removeParameterListener ("reset", &listener);
}

TEST_F (Registry, GesturesReachTheHostParameter)
{
    GestureRecorder recorder;
    registry.getParam ("gain")->addListener (&recorder);
    registry.beginChangeGesture ("gain");
    registry.endChangeGesture ("gain");
    registry.getParam ("gain")->removeListener (&recorder);
    // A begin then an end gives true then false on the host parameter.
    EXPECT_EQ (recorder.gestures, (std::vector<bool> { true, false }));
}

TEST_F (Registry, UndeclaredIdentifiersFailAndChangeNothing)
{
    RecordingListener listener;
    const auto before = registry.valueTreeState->copyState();
    const auto gainBefore = registry.getValue ("gain");

    // Each call uses an identifier that was never declared. The last call shows that lookup is
    // case-sensitive, since "Gain" does not find "gain".
    const std::vector<std::pair<const char*, std::function<void()>>> operations {
        { "setValue", [&] { registry.setValue ("nope", 1.0f); } },
        { "setNormValue", [&] { registry.setNormValue ("nope", 1.0f); } },
        { "getValue", [&] { registry.getValue ("nope"); } },
        { "getNormalizedValue", [&] { registry.getNormalizedValue ("nope"); } },
        { "getParam", [&] { registry.getParam ("nope"); } },
        { "beginChangeGesture", [&] { registry.beginChangeGesture ("nope"); } },
        { "endChangeGesture", [&] { registry.endChangeGesture ("nope"); } },
        { "parameterChanged", [&] { registry.parameterChanged ("nope", 1.0f); } },
        { "addParameterListener", [&] { registry.addParameterListener ("nope", &listener); } },
        { "removeParameterListener", [&] { registry.removeParameterListener ("nope", &listener); } },
        { "case differs", [&] { registry.setValue ("Gain", 1.0f); } },
    };

    for (const auto& [name, operation] : operations)
        EXPECT_THROW (operation(), std::out_of_range) << name;

    EXPECT_EQ (registry.getValue ("gain"), gainBefore);
    EXPECT_TRUE (registry.valueTreeState->copyState().isEquivalentTo (before));

    // No block has run yet, so this first applyPendingUpdates gives one callback per declaration
    // from the registration. None of the failed calls added to the queue.
    host.callbacks.clear();
    registry.applyPendingUpdates();
    EXPECT_EQ (host.callbacks.size(), registry.declarations.size()) << "only the registration's queue";
}

TEST (RegistryTypes, UnknownTypeIsStoredButHasNoParameter)
{
    RegistryHost host;
    // Type 7 is stored as a declaration but gets no host parameter. Reading gives 0 and setting
    // throws. Listeners and parameterChanged still work on it.
    host.declare ("odd", 7, 2.0f);
    // A hidden declaration of an unknown type is left out of hiddenValues, yet it still gets a
    // value callback at the first update.
    host.declare ("oddHidden", 9, 2.0f).isHostParam = false;
    host.registerAll();
    auto& registry = host.registry;

    EXPECT_EQ (host.getParameters().size(), 0);
    EXPECT_EQ (registry.declarations.count ("odd"), 1u);
    EXPECT_EQ (registry.hiddenValues.count ("oddHidden"), 0u);
    EXPECT_EQ (registry.getParam ("odd"), nullptr);
    EXPECT_EQ (registry.getValue ("odd"), 0.0f);
    EXPECT_EQ (registry.getValue ("oddHidden"), 0.0f);
    EXPECT_THROW (registry.setValue ("odd", 1.0f), std::out_of_range);
    EXPECT_THROW (registry.setValue ("oddHidden", 1.0f), std::out_of_range);

    RecordingListener listener;
    registry.addParameterListener ("odd", &listener);
    registry.parameterChanged ("odd", 1.0f);
    EXPECT_EQ (listener.changes().size(), 1u);
    registry.removeParameterListener ("odd", &listener);

    registry.applyPendingUpdates();
    EXPECT_EQ (host.callbackCount ("odd"), 1);
    EXPECT_EQ (host.callbackCount ("oddHidden"), 1);
}

TEST (RegistryTypes, RepeatedIdentifierKeepsTheFirstDeclaration)
{
    RegistryHost host;
    host.declareFloat ("same", 0.0f, 1.0f, 0.25f);
    // The second declaration of "same" is ignored, so the default stays 0.25. Registration queues
    // "same" twice, but the update calls it once.
    host.declareFloat ("same", 0.0f, 10.0f, 5.0f);
    host.registerAll();

    EXPECT_EQ (host.registry.declarations.at ("same").defaultValue, 0.25f);
    host.registry.applyPendingUpdates();
    EXPECT_EQ (host.callbackCount ("same"), 1) << "queued twice, called once";
}
