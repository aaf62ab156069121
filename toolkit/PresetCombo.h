#pragma once

#include "framework/presets/PresetManager.h"
#include "toolkit/PresetChangeRelay.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quendril
{
class PresetWindow;
class WindowCloser;

/** The preset bar: the current preset's name in upper case on a pill (ColourIds::PresetBar); a
    click opens or closes the preset browser.

    The browser's visibility is the one state of "open": the window closer is kept visible exactly
    while the browser is, whoever shows or hides either of them, so a closer can never be left
    over a closed browser to swallow clicks.

    The library's reports may come from the host's thread; the bar takes them to the message
    thread before it touches itself. The library, the browser and the closer must outlive it. */
class PresetCombo : public juce::Component,
                    public juce::SettableTooltipClient,
                    public PresetManager::PresetManagerListener,
                    private juce::ComponentListener
{
public:
    PresetCombo (PresetManager& presetManager, PresetWindow& presetWindow, WindowCloser& windowCloser);
    ~PresetCombo() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    void presetListChanged() override {}
    /** Any thread. */
    void presetChanged (const PresetManager::Preset& preset) override;

    /** The preset shown. */
    const PresetManager::Preset& getShownPreset() const noexcept { return currentPreset; }

private:
    void show (const PresetManager::Preset& preset);
    void componentVisibilityChanged (juce::Component& component) override;
    void setOpen (bool open);

    PresetManager::Preset currentPreset;
    PresetManager* presetManager;
    juce::Component::SafePointer<PresetWindow> presetWindow;
    juce::Component::SafePointer<WindowCloser> windowCloser;
    juce::Font font;
    PresetChangeRelay relay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCombo)
};
} // namespace quendril
