/*
 * Checks that a ComboBoxAttachment maps item indexes to parameter values and back. Construction
 * selects the item of the current value without writing it, a user selection writes one gesture,
 * and a parameter change selects its item with no echo. A value that lands on the already selected
 * item selects nothing.
 */
#include "framework/attachments/ComboBoxAttachment.h"
#include "tests/framework/attachments/AttachmentTestSupport.h"

using namespace attachment_test;

namespace
{
class ComboBoxAttachmentTest : public AttachmentTest
{
protected:
    ComboBoxAttachmentTest()
    {
        // Ids start at 1, so index 1 is "Lo-Mid", the item for level's declared value 1.0.
        box.addItemList ({ "Low", "Lo-Mid", "Hi-Mid", "High" }, 1);
        box.onChange = [this] { ++boxChanges; };
    }

    juce::ComboBox box;
    int boxChanges = 0;
};
} // namespace

TEST_F (ComboBoxAttachmentTest, ConstructionSelectsTheItemOfTheValueWithoutWritingIt)
{
    record.clear();
    quendril::ComboBoxAttachment attachment (registry, "level", box);

    EXPECT_EQ (box.getSelectedItemIndex(), 1);
    EXPECT_EQ (record.events(), "");
}

TEST_F (ComboBoxAttachmentTest, ASelectionSetsTheValueInOneGestureAndAValueSelectsItsItem)
{
    quendril::ComboBoxAttachment attachment (registry, "level", box);
    record.clear();

    box.setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ (registry.getValue ("level"), 3.0f);
    EXPECT_EQ (record.events(), "BSE");

    registry.setValue ("level", 2.0f);
    EXPECT_EQ (box.getSelectedItemIndex(), 2);
    EXPECT_EQ (record.events(), "BSES") << "no echo of the selection the value made";
}

TEST_F (ComboBoxAttachmentTest, AValueOnTheSameItemDoesNotSelectItAgain)
{
    quendril::ComboBoxAttachment attachment (registry, "amount", box);
    // With amount's range 0 to 1 over four items, both 0.34 and 0.4 are expected on index 1, so
    // the second change must not fire onChange.
    registry.setValue ("amount", 0.34f);
    ASSERT_EQ (box.getSelectedItemIndex(), 1);
    boxChanges = 0;

    registry.setValue ("amount", 0.4f);
    EXPECT_EQ (box.getSelectedItemIndex(), 1);
    EXPECT_EQ (boxChanges, 0);
}

TEST_F (ComboBoxAttachmentTest, OneItemOrNoSelectionSetsTheRangeStart)
{
    const struct
    {
        const char* name;
        int items;
        int selectedId;
    } cases[] = { { "one item, selected", 1, 1 }, { "one item, none selected", 1, 0 }, { "four items, none selected", 4, 0 } };

    for (const auto& c : cases)
    {
        juce::ComboBox b;
        for (int id = 1; id <= c.items; ++id)
            b.addItem ("Item " + juce::String (id), id);
        // Gain starts at 10 so that writing its range start, -48, is a real change in every case.
        registry.setValue ("gain", 10.0f);
        quendril::ComboBoxAttachment attachment (registry, "gain", b);
        record.clear();

        if (b.getSelectedId() == c.selectedId) // make it change, so the box notifies
            b.setSelectedId (c.selectedId == 0 ? 1 : 0, juce::dontSendNotification);
        b.setSelectedId (c.selectedId, juce::sendNotificationSync);

        EXPECT_EQ (registry.getValue ("gain"), -48.0f) << c.name;
        EXPECT_EQ (record.events(), "BSE") << c.name;
    }
}
