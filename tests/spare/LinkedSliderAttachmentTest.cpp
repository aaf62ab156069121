/*
 * Tests the attachment that binds a juce::Slider to one registry parameter and keeps the slider
 * inside the room left by that parameter's first link. LinkedRig declares the parameters in a
 * RegistryHost, adds the links before registerAll, and listens with a HostRecord whose event
 * string the tests compare: 'B' and 'E' mark a gesture's ends and 'S' a value reaching the host.
 * Each test builds a rig, then an attachment on one identifier, then drives the slider or the
 * registry and checks slider value, registry value and recorded events.
 */
#include "spare/LinkedSliderAttachment.h"
#include "tests/framework/attachments/AttachmentTestSupport.h"

#include <algorithm>

using namespace attachment_test;
using LinkInfo = quendril::ParameterManager::LinkInfo;

namespace
{
/** "first" and "second" from 0 to 10, "on" from 0 to 1, "other" from 0 to 10, "hidden" a value
    the host never sees; the links are the test's. */
class LinkedRig
{
public:
    explicit LinkedRig (const std::vector<LinkInfo>& links = {})
    {
        // Each of the three gets steps of 0.5, which is what lets a value such as 4.7 be snapped
        // to 4.5.
        for (const auto* id : { "first", "second", "other" })
            host.declareFloat (id, 0.0f, 10.0f, 5.0f).range.interval = 0.5f;
        host.declareFloat ("on", 0.0f, 1.0f);
        // Declared but kept from the host, so the constructor can be shown refusing it with
        // invalid_argument.
        host.declareFloat ("hidden", 0.0f, 1.0f).isHostParam = false;
        // Links go in before registerAll, so they exist when the parameters are registered.
        for (const auto& link : links)
            registry.addLink (link);
        host.registerAll();
        host.addListener (&record);

        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // No text box and 200 pixels of track, so the x of every mouse event falls on the track
        // itself.
        slider.setBounds (0, 0, 200, 20);
    }

    // The body runs before any member is destroyed, so the listener is gone before record, which
    // is declared after host, goes away.
    ~LinkedRig() { host.removeListener (&record); }

    // The y of 10 is the middle of the 20-pixel-high slider.
    juce::MouseEvent at (float x) { return guitest::mouseEvent (slider, { x, 10.0f }); }

    RegistryHost host;
    // Declared after host, so it binds to a registry that already exists.
    quendril::ParameterManager& registry = host.registry;
    HostRecord record;
    juce::Slider slider;
};

// Every link the tests build runs from "first" to "second", with the switch "on" as its third
// identifier.
LinkInfo link (LinkInfo::LinkType type, LinkInfo::LinkValue value, float gap)
{
    return { "first", "second", "on", type, value, gap };
}
} // namespace

TEST (LinkedSliderAttachment, SliderStaysClearOfTheRoomItsFirstLinkNeeds)
{
    // 0.1 of the 0 to 10 range is 1, so "first" can reach at most 9 and "second" no less than 1.
    const auto gapNorm = link (LinkInfo::MinimumGap, LinkInfo::Normalised, 0.1f); // 1 of 10
    // A plain gap of 2 leaves "first" 0 to 8 and "second" 2 to 10.
    const auto gapPlain = link (LinkInfo::MinimumGap, LinkInfo::Plain, 2.0f);
    // Put ahead of gapNorm in one case, so only this mirror, which leaves the full range, applies
    // to "first".
    const LinkInfo mirrorFirst { "first", "other", {}, LinkInfo::Mirror, LinkInfo::Plain, 0.0f };

    const struct
    {
        const char* name;
        std::vector<LinkInfo> links;
        const char* id;
        // What both slider and registry must hold after a push far below and far above the range.
        double lowest, highest;
    } cases[] = {
        { "normalised gap, first", { gapNorm }, "first", 0.0, 9.0 },
        { "normalised gap, second", { gapNorm }, "second", 1.0, 10.0 },
        { "normalised gap, switch", { gapNorm }, "on", 0.0, 1.0 },
        { "plain gap, first", { gapPlain }, "first", 0.0, 8.0 },
        { "plain gap, second", { gapPlain }, "second", 2.0, 10.0 },
        { "plain gap, switch", { gapPlain }, "on", 0.0, 1.0 },
        { "mirror, first", { link (LinkInfo::Mirror, LinkInfo::Normalised, 0.1f) }, "first", 0.0, 10.0 },
        { "offset, second", { link (LinkInfo::Offset, LinkInfo::Plain, 2.0f) }, "second", 0.0, 10.0 },
        { "inverted offset, first", { link (LinkInfo::InvertedOffset, LinkInfo::Plain, 2.0f) }, "first", 0.0, 10.0 },
        { "only the first link counts", { mirrorFirst, gapNorm }, "first", 0.0, 10.0 },
        { "no link", { gapNorm }, "other", 0.0, 10.0 },
    };

    for (const auto& c : cases)
    {
        // A fresh rig per case, so no link or value carries over.
        LinkedRig rig (c.links);
        quendril::LinkedSliderAttachment attachment (rig.registry, c.id, rig.slider);

        rig.slider.setValue (-100.0, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ (rig.slider.getValue(), c.lowest) << c.name;
        EXPECT_FLOAT_EQ (rig.registry.getValue (c.id), (float) c.lowest) << c.name;

        // getValueFromText sends the value down the text-entry path, which must be held to the
        // same limit.
        rig.slider.setValue (rig.slider.getValueFromText ("100"), juce::sendNotificationSync); // as typed into the text box
        EXPECT_DOUBLE_EQ (rig.slider.getValue(), c.highest) << c.name;
        EXPECT_FLOAT_EQ (rig.registry.getValue (c.id), (float) c.highest) << c.name;
    }
}

TEST (LinkedSliderAttachment, InsideTheRoomValuesAreOnlySnappedToTheParametersSteps)
{
    LinkedRig rig ({ link (LinkInfo::MinimumGap, LinkInfo::Normalised, 0.1f) });
    quendril::LinkedSliderAttachment attachment (rig.registry, "first", rig.slider);

    // 4.7 lies inside the 0 to 9 room, so only the 0.5 step applies and the nearest step is 4.5.
    rig.slider.setValue (4.7, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (rig.slider.getValue(), 4.5);
    EXPECT_EQ (rig.slider.getTextFromValue (4.5), "4.5");
}

TEST (LinkedSliderAttachment, ADragIsExactlyOneGestureWhateverItPassesThrough)
{
    LinkedRig rig ({ link (LinkInfo::MinimumGap, LinkInfo::Normalised, 0.1f) });
    quendril::LinkedSliderAttachment attachment (rig.registry, "first", rig.slider);
    // Cleared, so only the drag's own events are counted.
    rig.record.clear();

    rig.slider.mouseDown (rig.at (20.0f));
    // Runs past the room's edge to the slider's end and back to 30, all in one drag.
    for (float x : { 60.0f, 100.0f, 140.0f, 190.0f, 200.0f, 199.0f, 30.0f })
        rig.slider.mouseDrag (rig.at (x));
    rig.slider.mouseUp (rig.at (30.0f));

    const auto events = rig.record.events();
    // At least the two ends with values between them.
    ASSERT_GE (events.size(), 4u);
    EXPECT_EQ (events.front(), 'B');
    EXPECT_EQ (events.back(), 'E');
    EXPECT_EQ (std::count (events.begin(), events.end(), 'B'), 1) << events;
    EXPECT_EQ (std::count (events.begin(), events.end(), 'E'), 1) << events;
    EXPECT_FLOAT_EQ (rig.registry.getValue ("first"), (float) rig.slider.getValue());
}

TEST (LinkedSliderAttachment, HostValueOutsideTheRoomShowsTheLimitAndIsSentBackOnlyWhenTheSliderMoved)
{
    LinkedRig rig ({ link (LinkInfo::MinimumGap, LinkInfo::Normalised, 0.1f) });
    quendril::LinkedSliderAttachment attachment (rig.registry, "first", rig.slider);
    rig.record.clear();

    // 10 lies outside the 0 to 9 room, so the slider shows 9 and writes 9 back.
    rig.registry.setValue ("first", 10.0f);
    EXPECT_DOUBLE_EQ (rig.slider.getValue(), 9.0);
    EXPECT_FLOAT_EQ (rig.registry.getValue ("first"), 9.0f);
    // The limit goes back as a gesture of its own while the host's change is still being reported.
    EXPECT_EQ (rig.record.events(), "BSES");

    rig.record.clear();
    // 9.5 is outside as well, but the slider already shows 9, so the only event is the host's own.
    rig.registry.setValue ("first", 9.5f);
    EXPECT_DOUBLE_EQ (rig.slider.getValue(), 9.0);
    EXPECT_FLOAT_EQ (rig.registry.getValue ("first"), 9.5f) << "the slider did not move, so nothing goes back";
    EXPECT_EQ (rig.record.events(), "S");
}

TEST (LinkedSliderAttachment, ConstructionShowsTheValueWithoutWritingIt)
{
    LinkedRig rig;
    rig.registry.setValue ("other", 7.5f);
    rig.record.clear();

    // The value was set and the record cleared beforehand, so any write by the constructor would
    // show up as an event.
    quendril::LinkedSliderAttachment attachment (rig.registry, "other", rig.slider);
    EXPECT_DOUBLE_EQ (rig.slider.getValue(), 7.5);
    EXPECT_EQ (rig.record.events(), "");
}

TEST (LinkedSliderAttachment, IdentifierWithoutAHostParameterIsRefusedInTheConstructor)
{
    LinkedRig rig;
    // An unknown identifier and one kept from the host fail with different exception types.
    EXPECT_THROW (quendril::LinkedSliderAttachment (rig.registry, "nowhere", rig.slider), std::out_of_range);
    EXPECT_THROW (quendril::LinkedSliderAttachment (rig.registry, "hidden", rig.slider), std::invalid_argument);

    rig.slider.setValue (3.0, juce::sendNotificationSync); // no listener and no function of a half-built attachment is left behind
    EXPECT_DOUBLE_EQ (rig.slider.getValue(), 3.0);
}

TEST (LinkedSliderAttachment, DestroyedBeforeItsSliderLeavesTheSliderWorkingAlone)
{
    LinkedRig rig;
    {
        // The attachment dies at the end of this scope while the slider lives on.
        quendril::LinkedSliderAttachment attachment (rig.registry, "other", rig.slider);
    }
    rig.record.clear();

    rig.slider.setValue (2.0, juce::sendNotificationSync);
    rig.registry.setValue ("other", 8.0f);
    // Lets any asynchronous update arrive before the checks.
    guitest::runMessageLoop();

    EXPECT_DOUBLE_EQ (rig.slider.getValue(), 2.0);
    EXPECT_EQ (rig.record.events(), "S") << "only the registry's own change";
}
