#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/PluginLookAndFeel.h"
#include "editor/QuendrilEditorComponent.h"
#include "editor/StrandedXEventsDelivery.h"
#include "toolkit/ResizeCorner.h"

#include <memory>

class QuendrilAudioProcessor;

/** The window the host opens: the interface, laid out once at its design size, shown through a
    uniform scale with the background picture behind it and a resize corner above it.
    The default scale follows the primary display's size; the window keeps the design's aspect
    and stays within 1/1.5 to 1.5 times the default. The scale lives in the plug-in state as
    "scale_fac_id", so the next editor of the instance, also after a project reload, opens at
    it. Scale factors the host reports are ignored. Message thread only. */
class QuendrilAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit QuendrilAudioProcessorEditor (QuendrilAudioProcessor& processor);
    ~QuendrilAudioProcessorEditor() override;

    /** A double-click on the resize corner returns to the default scale. */
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void setScaleFactor (float newScale) override;

    /** Works out the scale range, sizes the window at the stored scale and sets the limits. */
    void updateSizingConstraints();

private:
    /** The stored scale; the default when none (or no finite number) is stored. */
    float storedScale() const;
    void storeScale (float scale);

    float minScale = 1.0f;
    float maxScale = 1.0f;
    const int designWidth = QuendrilEditorComponent::designWidth;
    const int designHeight = QuendrilEditorComponent::designHeight;
    // The display area, in logical pixels, at which the default scale is 1.
    const int referenceDisplayArea = 2560 * 1440;
    float defaultScale = 1.0f;
    QuendrilAudioProcessor& processor;
    QuendrilEditorComponent editorComponent;
    float displayScale = 1.0f;
    // The picture at its full size, decoded for this editor alone: juce::ImageCache would keep it
    // past the editor, on a timer. Below it the picture as the window shows it.
    const juce::Image backgroundPicture;
    juce::Image background;
    PluginLookAndFeel lookAndFeel;
    std::unique_ptr<quendril::ResizeCorner> resizeCorner;
    StrandedXEventsDelivery strandedXEvents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilAudioProcessorEditor)
};
