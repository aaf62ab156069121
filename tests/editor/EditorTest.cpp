// The editor the host opens: its scale, kept in the plug-in state, and its life beside host
// threads that automate, restore and save.
#include "tests/engine/ProcessorFixture.h"

#include "editor/PluginEditor.h"
#include "editor/PluginLookAndFeel.h"
#include "toolkit/ColourIds.h"

#include <cmath>
#include <limits>
#include <thread>

namespace
{
// The property under which the editor keeps its scale in the value-tree state. The tests both seed
// it, to act as a stored state, and read it, to see what the editor wrote.
const juce::Identifier scaleId { "scale_fac_id" };

// Returns the live tree by reference, so a setProperty through it changes the same state the
// editor opens from and getStateInformation serialises.
juce::ValueTree& stateOf (QuendrilAudioProcessor& p) { return p.getParameterManager().valueTreeState->state; }

juce::var storedScale (QuendrilAudioProcessor& p)
{
    // The read holds the parameter manager's state lock, so it does not interleave with code that
    // holds the same lock, including after host threads have run.
    const juce::ScopedLock stateTurn (p.getParameterManager().getStateLock());
    return stateOf (p).getProperty (scaleId);
}

std::unique_ptr<QuendrilAudioProcessorEditor> openEditor (QuendrilAudioProcessor& p)
{
    // createEditor hands back the base class. The cast gives the plug-in's own editor class, or
    // null for any other, and the unique_ptr deletes the editor when the test drops it.
    return std::unique_ptr<QuendrilAudioProcessorEditor> (dynamic_cast<QuendrilAudioProcessorEditor*> (p.createEditor()));
}

// Both helpers go by child order: index 0 is taken as the design space and index 1 as the resize
// corner, so every test here depends on that order.
juce::Component& designSpace (juce::Component& editor) { return *editor.getChildComponent (0); }
juce::Component& resizeCorner (juce::Component& editor) { return *editor.getChildComponent (1); }

// Builds a double-click event by hand, so a handler can be called directly without a window or a
// real mouse.
juce::MouseEvent doubleClickOn (juce::Component& component)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // The point is used as both the position and the mouse-down position, so the event carries no
    // drag distance.
    const juce::Point<float> centre (2.0f, 2.0f);
    // The 2 is the click count that makes the event a double-click, and false says the mouse was
    // not dragged. The event and originating components are both the target.
    return juce::MouseEvent (source, centre, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                             &component, &component, now, centre, now, 2, false);
}
} // namespace

// Without a display (as here) the default scale is 1.
TEST (EditorWindow, OpensAtTheDesignSizeWithLimitsAndAspect)
{
    QuendrilAudioProcessor p;
    ASSERT_TRUE (p.hasEditor());
    ASSERT_FALSE (stateOf (p).hasProperty (scaleId));
    auto editor = openEditor (p);
    ASSERT_NE (editor, nullptr);

    // At scale 1 the window and the design space are both the design size.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1250, 750));
    EXPECT_EQ (designSpace (*editor).getBounds(), juce::Rectangle<int> (0, 0, 1250, 750));
    EXPECT_EQ (designSpace (*editor).getTransform(), juce::AffineTransform::scale (1.0f));
    // The corner sits one unit in from the bottom-right: 1250 - 18 - 1 = 1231 and 750 - 18 - 1 =
    // 731.
    EXPECT_EQ (resizeCorner (*editor).getBounds(), juce::Rectangle<int> (1231, 731, 18, 18));
    // Opening writes the scale into the state as a double, although no such property existed
    // before.
    EXPECT_TRUE (storedScale (p).isDouble());
    EXPECT_EQ ((double) storedScale (p), 1.0);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits are two thirds and one and a half times the design size: 1250 × 2/3 ≈ 833 and 750
    // × 2/3 = 500, then 1875 by 1125.
    EXPECT_EQ (constrainer->getMinimumWidth(), 833);
    EXPECT_EQ (constrainer->getMinimumHeight(), 500);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1875);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1125);
    // The comparison is exact, with the ratio computed in float and then widened, so the editor's
    // ratio must come out bit for bit the same.
    EXPECT_EQ (constrainer->getFixedAspectRatio(), (double) (1250.0f / 750.0f));
    EXPECT_TRUE (editor->isResizable());
}

// What the state holds before the editor opens, and what the window and the state then hold.
TEST (EditorWindow, OpensAtTheStoredScaleClampedToItsRange)
{
    const auto inf = std::numeric_limits<double>::infinity();
    const struct
    {
        juce::var stored;
        int width, height;
        // The expected minimum is written as the height ratio 500/750, since 833/1250 is a
        // slightly different number.
        float storedAfter;
    } cases[] = {
        { 3.0, 1875, 1125, 1.5f },
        { 0.1, 833, 500, 500.0f / 750.0f },
        { juce::var(), 833, 500, 500.0f / 750.0f },
        { "1.2", 1500, 900, 1.2f },
        { "nan", 1250, 750, 1.0f },
        { "inf", 1250, 750, 1.0f },
        { inf, 1250, 750, 1.0f },
        { std::nan (""), 1250, 750, 1.0f },
    };

    for (const auto& c : cases)
    {
        // Labels each case's failures with the stored value as text.
        SCOPED_TRACE (c.stored.toString());
        QuendrilAudioProcessor p;
        // Seeded before the editor exists, as a restored state would be. The null undo manager
        // records no undo step.
        stateOf (p).setProperty (scaleId, c.stored, nullptr);
        auto editor = openEditor (p);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        // Whatever was stored, whether nothing, a string or a non-finite number, the editor
        // replaces it with a double. For example, 3.0 clamps to 1.5, "1.2" parses to 1500 by 900,
        // and NaN or infinity falls back to 1.
        EXPECT_TRUE (storedScale (p).isDouble());
        EXPECT_FLOAT_EQ ((float) (double) storedScale (p), c.storedAfter);
    }
}

// A host that imposes a size: the scale follows the height alone, within the range.
TEST (EditorWindow, HostResizeScalesTheDesignSpaceByTheHeight)
{
    // The scale is height / 750. For example, 900 gives 1.2, 750 gives 1.0 whatever the width, and
    // 1200 would give 1.6, which clamps to 1.5.
    const struct
    {
        int width, height;
        float scale;
        juce::Rectangle<int> corner;
    } cases[] = {
        { 1500, 900, 1.2f, { 1477, 877, 22, 22 } },
        { 1500, 750, 1.0f, { 1477, 727, 22, 22 } },
        { 2000, 1200, 1.5f, { 1970, 1170, 30, 30 } },
    };

    QuendrilAudioProcessor p;
    auto editor = openEditor (p);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        // setSize plays the host. The editor's resize handling is what writes the new scale into
        // the state.
        editor->setSize (c.width, c.height);
        EXPECT_FLOAT_EQ ((float) (double) storedScale (p), c.scale);
        // The design space keeps its 1250 by 750 bounds at every size, and only its transform
        // scales it, so the children lay out in design units.
        EXPECT_EQ (designSpace (*editor).getBounds(), juce::Rectangle<int> (0, 0, 1250, 750));
        EXPECT_EQ (designSpace (*editor).getTransform(), juce::AffineTransform::scale (c.scale));
        EXPECT_EQ (resizeCorner (*editor).getBounds(), c.corner);
    }
}

TEST (EditorWindow, CornerDoubleClickResetsAndNothingElseDoes)
{
    QuendrilAudioProcessor p;
    auto editor = openEditor (p);
    editor->setSize (1500, 900);

    // The host's display scale leaves the window 1500 wide and its own transform identity, and the
    // design space keeps the 1.2 that came from the size.
    editor->setScaleFactor (2.0f);
    EXPECT_EQ (editor->getBounds().getWidth(), 1500);
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform());
    EXPECT_EQ (designSpace (*editor).getTransform(), juce::AffineTransform::scale (1.2f));

    // The design space passes its double-clicks to no one.
    auto& space = designSpace (*editor);
    // Called straight on the design space: neither the width nor the stored scale changes.
    space.mouseDoubleClick (doubleClickOn (space));
    EXPECT_EQ (editor->getWidth(), 1500);
    EXPECT_FLOAT_EQ ((float) (double) storedScale (p), 1.2f);

    // The editor listens to the corner: it hears the corner's double-click as the corner's.
    auto& corner = resizeCorner (*editor);
    // The event names the corner as its component, so the editor, which hears it as a listener,
    // takes it as a double-click on the corner and returns to the design size and scale 1.
    editor->mouseDoubleClick (doubleClickOn (corner));
    EXPECT_EQ (editor->getWidth(), 1250);
    EXPECT_EQ (editor->getHeight(), 750);
    EXPECT_EQ ((double) storedScale (p), 1.0);
}

TEST (EditorWindow, NextEditorOpensAtTheScaleTheLastOneLeft)
{
    QuendrilAudioProcessor p;
    // The temporary editor is destroyed at the end of this statement, and the scale it wrote stays
    // in the processor's state.
    openEditor (p)->setSize (1500, 900);
    EXPECT_FLOAT_EQ ((float) (double) storedScale (p), 1.2f);

    // Also through a saved and restored project.
    juce::MemoryBlock saved;
    // The serialised state carries the scale property, so the fresh processor gets 1.2 from
    // setStateInformation alone.
    p.getStateInformation (saved);
    QuendrilAudioProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());

    for (auto* processor : { &p, &reloaded })
    {
        auto editor = openEditor (*processor);
        EXPECT_EQ (editor->getWidth(), 1500);
        EXPECT_EQ (editor->getHeight(), 900);
    }
}

TEST (EditorWindow, LoadingAPresetKeepsTheScale)
{
    QuendrilAudioProcessor p;
    auto editor = openEditor (p);
    editor->setSize (1500, 900);
    auto& library = p.getPresetManager();
    // Written while the scale is 1.2.
    const auto file = QuendrilAudioProcessor::getPresetRootDirectory().getChildFile ("User/Scaled.qzp");
    ASSERT_TRUE (library.savePreset (file));

    // After the save the scale becomes 600 / 750 = 0.8, so a load that brought back the preset's
    // own scale would show 1.2 instead.
    editor->setSize (1000, 600);
    ASSERT_TRUE (library.loadPreset ({ file, library.getCatFromLocation (file) }));
    EXPECT_FLOAT_EQ ((float) (double) storedScale (p), 0.8f);
    // Removes the preset so that later runs start without it.
    file.deleteFile();
}

// The default look-and-feel is the newest editor's; once that editor goes it is JUCE's own again,
// never a destroyed one.
TEST (EditorWindow, DefaultLookAndFeelIsHandedBack)
{
    QuendrilAudioProcessor p;
    auto first = openEditor (p);
    // Compared by address from here on, since identity, not class, is what is being checked.
    auto* firstLook = &first->getLookAndFeel();
    EXPECT_NE (dynamic_cast<PluginLookAndFeel*> (firstLook), nullptr);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), firstLook);
    // Reading a plug-in colour id through the global default shows that the default answers with
    // the plug-in's palette.
    EXPECT_EQ (juce::LookAndFeel::getDefaultLookAndFeel().findColour (quendril::ColourIds::ResizeCorner::grip),
               juce::Colour (0xffcacaca));

    auto second = openEditor (p);
    auto* secondLook = &second->getLookAndFeel();
    // The newer editor's look-and-feel replaces the first one's as the default.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), secondLook);

    second.reset();
    // With the newest editor gone, the default no longer points at its destroyed look-and-feel,
    // while the first editor still uses its own.
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), secondLook);
    EXPECT_EQ (&first->getLookAndFeel(), firstLook); // the open editor keeps its own

    first.reset();
    auto& fallback = juce::LookAndFeel::getDefaultLookAndFeel();
    // With no editor open, the default is no PluginLookAndFeel at all.
    EXPECT_EQ (dynamic_cast<PluginLookAndFeel*> (&fallback), nullptr);
    EXPECT_NE (&fallback, firstLook);
    // A component made now picks up the current default, which has to be a live object.
    juce::Label stray; // a component made after the last editor paints with the fallback
    EXPECT_EQ (&stray.getLookAndFeel(), &fallback);
}

TEST (EditorWindow, CreatedAndDestroyedWhileAnotherThreadSetsParameters)
{
    ProcessorFixture f;
    std::atomic<bool> stop { false };
    // Cycles every parameter through seven normalised values: n % 7 runs from 0 to 6, and dividing
    // by 6 spreads them from 0 to 1.
    std::thread host ([&] {
        int n = 0;
        while (! stop)
            for (auto* param : f.processor->getParameters())
                param->setValueNotifyingHost ((float) (++n % 7) / 6.0f);
    });

    const juce::LookAndFeel* lastLook = nullptr;
    // Twenty open-and-close cycles. Each runs the message loop for 5 ms so that queued parameter
    // updates reach the editor while the host keeps changing values.
    for (int i = 0; i < 20; ++i)
    {
        auto editor = openEditor (*f.processor);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor->getLookAndFeel());
        lastLook = &editor->getLookAndFeel();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        // One block of 256 samples is processed while the editor is open.
        f.renderSilence (256);
        editor.reset();
        EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), lastLook);
    }
    // The host loop notices stop only between passes over the parameters, so the join waits for at
    // most one more pass.
    stop = true;
    host.join();
}

// A host restores a session on its own thread, and saves on another, while the audio runs and
// the open window is resized: the parameters take the stored values, the open editor shows them,
// and the scale stored is the last one the window wrote.
TEST (EditorWindow, LivesThroughStatesRestoredAndSavedOnHostThreads)
{
    ProcessorFixture f;
    // The saved state holds power 0 and reverb_size 80. The live values then move to 1 and 20, so
    // a restore shows in both.
    f.set ("power", 0.0f);
    f.set ("reverb_size", 80.0f);
    juce::MemoryBlock saved;
    f.processor->getStateInformation (saved);
    f.set ("power", 1.0f);
    f.set ("reverb_size", 20.0f);

    auto editor = openEditor (*f.processor);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    std::atomic<bool> stop { false };
    std::atomic<bool> restored { false };
    // Renders silence until stop, overlapping every restore, because stop is set only after the
    // host thread joins.
    std::thread audio ([&] {
        while (! stop)
            f.renderSilence (256);
    });
    std::thread saver ([&] {
        while (! stop)
        {
            juce::MemoryBlock copy;
            f.processor->getStateInformation (copy);
        }
    });
    std::thread host ([&] {
        for (int n = 0; n < 20; ++n)
            f.processor->setStateInformation (saved.getData(), (int) saved.getSize());
        restored = true;
    });
    // Resizes in steps from 1000 by 600 up to 1490 by 894, keeping 5:3, until the host reports it
    // is done or 2000 turns pass.
    for (int n = 0; n < 2000 && ! restored; ++n)
    {
        editor->setSize (1000 + 10 * (n % 50), 600 + 6 * (n % 50));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    host.join();
    // The last size the window writes, after all restores, so the scale stored must be 840 / 750 =
    // 1.12.
    editor->setSize (1400, 840);
    stop = true;
    audio.join();
    saver.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // attachments update asynchronously

    ASSERT_TRUE (restored.load());
    EXPECT_EQ (f.params().getValue ("reverb_size"), 80.0f);
    EXPECT_EQ (f.params().getValue ("power"), 0.0f);
    EXPECT_FLOAT_EQ ((float) (double) storedScale (*f.processor), 840.0f / 750.0f);

    // The power switch shows the restored state, and the overlay lies over the interface.
    auto& space = designSpace (*editor);
    // getComponentAt descends to the deepest child at a point in the design space's unscaled
    // coordinates, so this position holds at any window size.
    auto* power = dynamic_cast<juce::ToggleButton*> (space.getComponentAt (36, 49));
    ASSERT_NE (power, nullptr);
    EXPECT_FALSE (power->getToggleState());
    // With power restored to off, the bypass overlay is what lies at the middle of the interface.
    EXPECT_NE (dynamic_cast<BypassComponent*> (space.getComponentAt (600, 400)), nullptr);
}
