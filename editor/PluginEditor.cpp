/*
 * Sizes and scales the editor. The interface component keeps its design size and is drawn through
 * a scale transform. The allowed scale range is a factor of 1.5 either side of a default derived
 * from the primary display's area. The current scale is kept as a property on the parameter state
 * tree, read and written under the state lock. Every resize stores the new scale, and a double
 * click on the resize corner brings back the default.
 */
#include "editor/PluginEditor.h"

#include "BinaryData.h"
#include "engine/PluginProcessor.h"

#include <cmath>

namespace
{
const juce::Identifier scaleId { "scale_fac_id" };
// The window may shrink to defaultScale / 1.5 and grow to defaultScale * 1.5; a default of 1 gives
// 0.667 to 1.5.
constexpr float scaleRange = 1.5f;
// The resize corner's side is 1.5 % of the window width.
constexpr float cornerSideRatio = 0.015f;
} // namespace

QuendrilAudioProcessorEditor::QuendrilAudioProcessorEditor (QuendrilAudioProcessor& p)
    : AudioProcessorEditor (p), processor (p), editorComponent (p),
      backgroundPicture (juce::ImageFileFormat::loadFrom (BinaryData::background_png, BinaryData::background_pngSize))
{
    setLookAndFeel (&lookAndFeel);
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    resizeCorner = std::make_unique<quendril::ResizeCorner> (this, getConstrainer());
    // Listening to the corner and its children is what routes its double clicks to
    // mouseDoubleClick.
    resizeCorner->addMouseListener (this, true);

    addAndMakeVisible (editorComponent);
    addAndMakeVisible (*resizeCorner);

    auto displayArea = referenceDisplayArea;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        displayArea = display->totalArea.getWidth() * display->totalArea.getHeight();
    // Square root of the area ratio, so it scales lengths: a display with four times the reference
    // area gives 2.
    displayScale = std::sqrt ((float) displayArea / (float) referenceDisplayArea);

    updateSizingConstraints();
    setResizable (true, false);
}

QuendrilAudioProcessorEditor::~QuendrilAudioProcessorEditor()
{
    setLookAndFeel (nullptr);

    // Handed back before it goes, so the process never keeps a destroyed default.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void QuendrilAudioProcessorEditor::updateSizingConstraints()
{
    defaultScale = displayScale;
    minScale = defaultScale / scaleRange;
    maxScale = defaultScale * scaleRange;

    // A stored scale outside the current range is clamped into it, so a value saved on a larger
    // display still fits.
    const auto scale = juce::jlimit (minScale, maxScale, storedScale());
    setSize (juce::roundToInt ((float) designWidth * scale), juce::roundToInt ((float) designHeight * scale));

    auto& constrainer = *getConstrainer();
    // The limits truncate while setSize rounds, so the limits can sit up to a pixel below the
    // exact size.
    constrainer.setMaximumSize ((int) ((float) designWidth * maxScale), (int) ((float) designHeight * maxScale));
    constrainer.setMinimumSize ((int) ((float) designWidth * minScale), (int) ((float) designHeight * minScale));
    constrainer.setFixedAspectRatio ((double) ((float) designWidth / (float) designHeight));
}

float QuendrilAudioProcessorEditor::storedScale() const
{
    auto& params = processor.getParameterManager();
    const juce::ScopedLock stateTurn (params.getStateLock());
    const auto& state = params.valueTreeState->state;

    if (! state.hasProperty (scaleId))
        return defaultScale;

    // Text reads as the number it spells, a void value as 0; what is no finite number counts as
    // none stored (a window of no size is never right).
    const auto stored = (float) (double) state.getProperty (scaleId);
    return std::isfinite (stored) ? stored : defaultScale;
}

void QuendrilAudioProcessorEditor::storeScale (float scale)
{
    // The host may be serialising the same tree on its own thread.
    auto& params = processor.getParameterManager();
    const juce::ScopedLock stateTurn (params.getStateLock());
    params.valueTreeState->state.setProperty (scaleId, (double) scale, nullptr);
}

void QuendrilAudioProcessorEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // Cleared first so a zero-sized window keeps no stale picture.
    background = {};
    if (width > 0 && height > 0)
        background = backgroundPicture.rescaled (width, height, juce::Graphics::highResamplingQuality);

    // Scale follows the height alone; the fixed aspect ratio keeps the width in step.
    const auto scale = juce::jlimit (minScale, maxScale, (float) height / (float) designHeight);
    storeScale (scale);

    // Only the transform changes; the component's own bounds stay at the design size.
    editorComponent.setBounds (0, 0, designWidth, designHeight);
    editorComponent.setTransform (juce::AffineTransform::scale (scale));

    if (resizeCorner != nullptr)
    {
        const auto side = cornerSideRatio * (float) width;
        resizeCorner->setBounds ((int) ((float) width - side), (int) ((float) height - side), (int) side, (int) side);
    }
}

void QuendrilAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);

    if (background.isValid())
        g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
}

void QuendrilAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (event.eventComponent != resizeCorner.get())
        return;

    // Stored before the update so that storedScale reads the default back and setSize resizes to
    // it.
    storeScale (defaultScale);
    updateSizingConstraints();
}

// Ignored; the editor sizes itself from the display scale and the stored scale instead.
void QuendrilAudioProcessorEditor::setScaleFactor (float) {}
