/*
 * Shows the current preset's name and opens or closes the browser. Reports from the library go
 * through the relay to show(), which copies the preset and repaints. The browser and closer are
 * kept in step through visibility callbacks that both lead into setOpen. The constructor registers
 * with the library before reading the current preset, so a change made between the two steps is
 * still reported.
 */
#include "toolkit/PresetCombo.h"

#include "toolkit/ColourIds.h"
#include "toolkit/Fonts.h"
#include "toolkit/PresetWindow.h"
#include "toolkit/WindowCloser.h"

namespace quendril
{
namespace
{
constexpr float nameAlphaHovered = 0.8f;
} // namespace

PresetCombo::PresetCombo (PresetManager& library, PresetWindow& browser, WindowCloser& closer)
    : currentPreset (juce::File(), "NONE"),
      presetManager (&library),
      presetWindow (&browser),
      windowCloser (&closer),
      font (InterLight.withPointHeight (20.0f)),
      relay (*this, [this] (const PresetManager::Preset& preset) { show (preset); })
{
    setRepaintsOnMouseActivity (true);

    browser.addComponentListener (this);
    closer.addComponentListener (this);
    // The closer starts with the browser's visibility, so the two match before any visibility
    // change arrives.
    closer.setVisible (browser.isVisible());

    presetManager->addListener (this);
    // The library reports only changes: the preset current now is read once here.
    currentPreset = presetManager->getCurrentPreset();
}

PresetCombo::~PresetCombo()
{
    // Waits for a report in progress on another thread; none comes after it.
    presetManager->removeListener (this);

    if (presetWindow != nullptr)
        presetWindow->removeComponentListener (this);

    if (windowCloser != nullptr)
        windowCloser->removeComponentListener (this);
}

void PresetCombo::presetChanged (const PresetManager::Preset& preset)
{
    relay.deliver (preset);
}

void PresetCombo::show (const PresetManager::Preset& preset)
{
    currentPreset = preset;
    repaint();
}

void PresetCombo::mouseMove (const juce::MouseEvent&)
{
    repaint();
}

void PresetCombo::mouseDown (const juce::MouseEvent&)
{
    // Does nothing once the browser has been deleted.
    if (presetWindow != nullptr)
        setOpen (! presetWindow->isVisible());
}

void PresetCombo::setOpen (bool open)
{
    if (presetWindow != nullptr)
        presetWindow->setVisible (open);

    if (windowCloser != nullptr)
        windowCloser->setVisible (open);

    // Brings the browser to the front without taking keyboard focus.
    if (open && presetWindow != nullptr)
        presetWindow->toFront (false);
}

// setVisible on a component already in that state sends no notification, so the echo from
// setOpen's own calls ends after one round.
void PresetCombo::componentVisibilityChanged (juce::Component& component)
{
    // Whichever of the two was shown or hidden, the other follows.
    setOpen (component.isVisible());
}

void PresetCombo::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    g.setColour (findColour (ColourIds::PresetBar::nameField, true));
    // A corner radius of half the height gives the pill fully round ends.
    g.fillRoundedRectangle (bounds.toFloat(), (float) getHeight() * 0.5f);

    g.setFont (font);
    g.setColour (findColour (ColourIds::PresetBar::presetName, true)
                     .withAlpha (isMouseOver (false) ? nameAlphaHovered : 1.0f));
    // A minimum scale of 1 means the name is never squeezed horizontally; a name that is too long
    // is cut on its single line.
    g.drawFittedText (currentPreset.name.toString().toUpperCase(), bounds, juce::Justification::centred, 1, 1.0f);
}
} // namespace quendril
