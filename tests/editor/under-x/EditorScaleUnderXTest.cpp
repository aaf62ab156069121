// The editor's default scale follows the primary display: the test server's screen is 1920 x 1080,
// and the 2560 x 1440 and 3840 x 2160 servers' for the tests named for them.
#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"
#include "toolkit/ResizeCorner.h"
#include "tests/support/XTestSupport.h"

namespace
{
class EditorScaleUnderXTest : public xtest::UnderXTest
{
};

// Reads the editor scale that the processor keeps in its state tree. It holds the state lock so
// that the read does not overlap another thread's change to the tree.
float storedScale (QuendrilAudioProcessor& p)
{
    const juce::ScopedLock stateTurn (p.getParameterManager().getStateLock());
    // The property is a var, so it is turned into a double and then into a float before it is
    // compared.
    return (float) (double) p.getParameterManager().valueTreeState->state.getProperty ("scale_fac_id");
}
} // namespace

TEST_F (EditorScaleUnderXTest, DefaultScaleComesFromThePrimaryDisplay)
{
    // The expected numbers hold only on a 1920 x 1080 primary display, so this test stops at once
    // on any other screen.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    ASSERT_EQ (display->totalArea.getWidth(), 1920);
    ASSERT_EQ (display->totalArea.getHeight(), 1080);

    QuendrilAudioProcessor p;
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
        // The editor's 1250 x 750 design is scaled by 0.75 here, which gives 937.5 x 562.5. The
        // stored scale is the height divided by 750, that is 562 / 750, not 0.75.
        EXPECT_EQ (editor->getWidth(), 938);
        EXPECT_EQ (editor->getHeight(), 562);
        EXPECT_FLOAT_EQ (storedScale (p), 562.0f / 750.0f);

        auto* constrainer = editor->getConstrainer();
        // The resize limits are the default scale divided by 1.5 and multiplied by 1.5. Here that
        // is 0.5 and 1.125 of 1250 x 750, so 1406.25 x 843.75 becomes 1406 x 843.
        EXPECT_EQ (constrainer->getMinimumWidth(), 625);
        EXPECT_EQ (constrainer->getMinimumHeight(), 375);
        EXPECT_EQ (constrainer->getMaximumWidth(), 1406);
        EXPECT_EQ (constrainer->getMaximumHeight(), 843);
    }

    // The stored scale of 562 / 750 gives the width 937 on the next opening, and is stored again.
    std::unique_ptr<juce::AudioProcessorEditor> reopened (p.createEditor());
    // 1250 × 562 / 750 is about 936.7, which gives 937.
    EXPECT_EQ (reopened->getWidth(), 937);
    EXPECT_EQ (reopened->getHeight(), 562);
    EXPECT_FLOAT_EQ (storedScale (p), 562.0f / 750.0f);
}

TEST_F (EditorScaleUnderXTest, DefaultScaleIsOneOnA2560Screen)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    // This test runs only when the primary display is 2560 x 1440, and is skipped on every other
    // server.
    if (display->totalArea.getWidth() != 2560 || display->totalArea.getHeight() != 1440)
        GTEST_SKIP() << "runs on the 2560 x 1440 server";

    QuendrilAudioProcessor p;
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    EXPECT_EQ (editor->getWidth(), 1250);
    EXPECT_EQ (editor->getHeight(), 750);
    EXPECT_FLOAT_EQ (storedScale (p), 1.0f);
}

TEST_F (EditorScaleUnderXTest, DefaultScaleIsOneAndAHalfOnA3840Screen)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    if (display->totalArea.getWidth() != 3840 || display->totalArea.getHeight() != 2160)
        GTEST_SKIP() << "runs on the 3840 x 2160 server";

    QuendrilAudioProcessor p;
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    // A scale of 1.5 gives limits of 1 and 2.25 times the design, so 2812.5 x 1687.5 becomes 2812
    // x 1687.
    EXPECT_EQ (editor->getWidth(), 1875);
    EXPECT_EQ (editor->getHeight(), 1125);
    EXPECT_FLOAT_EQ (storedScale (p), 1.5f);

    auto* constrainer = editor->getConstrainer();
    EXPECT_EQ (constrainer->getMinimumWidth(), 1250);
    EXPECT_EQ (constrainer->getMinimumHeight(), 750);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2812);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1687);
}

TEST_F (EditorScaleUnderXTest, ADoubleClickOnTheCornerAtTheDefaultSizeKeepsItAndStoresTheDefaultScale)
{
    QuendrilAudioProcessor p;
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    ASSERT_EQ (editor->getHeight(), 562);
    ASSERT_FLOAT_EQ (storedScale (p), 562.0f / 750.0f);

    juce::Component* corner = nullptr;
    // The corner is found by its type among the editor's children. If there is more than one, the
    // last match is kept.
    for (auto* child : editor->getChildren())
        if (dynamic_cast<quendril::ResizeCorner*> (child) != nullptr)
            corner = child;
    ASSERT_NE (corner, nullptr);

    // On the interface: nothing.
    auto* interface = editor->getChildComponent (0);
    editor->mouseDoubleClick (guitest::mouseEvent (*interface, { 600.0f, 400.0f }, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_FLOAT_EQ (storedScale (p), 562.0f / 750.0f);

    // The size stays at 938 x 562, but the stored scale becomes the exact default of 0.75. The
    // height-derived 562 / 750 is replaced.
    editor->mouseDoubleClick (guitest::mouseEvent (*corner, { 2.0f, 2.0f }, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (editor->getWidth(), 938);
    EXPECT_EQ (editor->getHeight(), 562);
    EXPECT_FLOAT_EQ (storedScale (p), 0.75f) << "the default scale itself";
}
