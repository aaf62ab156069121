#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/ComboBoxAttachment.h"
#include "toolkit/QuendrilLookAndFeel.h"

#include <array>
#include <memory>

namespace quendril
{
/** A combo box over one choice parameter that never opens its list: every press, with any mouse
    button or modifier, selects the previous item, from the first to the last. It shows the value
    as a picture instead of text: an outlined box with an inner shadow and either a four-step
    level bar or a filter-slope icon. It takes no keyboard focus, so no key opens the (invisible)
    list either. Colour: ColourIds::ClickThroughCombo, looked up on the combo, else its own
    look-and-feel's palette. */
class ClickThroughCombo : public juce::ComboBox
{
public:
    enum class Type
    {
        LevelBars = 0,
        SlopeIcons = 1
    };

    /** Lists the parameter's choices as items 1, 2, 3, ... and binds to it, unless the identifier
        is empty. An undeclared identifier throws std::out_of_range. */
    ClickThroughCombo (ParameterManager& registry, juce::String paramID, Type type);
    ~ClickThroughCombo() override;

    /** Steps back one item, wrapping; with no items, or while disabled, it does nothing. The
        parameter follows once the message loop delivers the change. */
    void mouseDown (const juce::MouseEvent& event) override;

    Type getType() const noexcept { return type; }

    /** Draws the box, the inner shadow and the bars or the icon, and nothing of a text or a popup
        menu. Decodes its five images once, when it is built. */
    class ClickThroughComboLnf : public QuendrilLookAndFeel
    {
    public:
        ClickThroughComboLnf();
        ~ClickThroughComboLnf() override;

        void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
        void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                const juce::Colour* textColour) override;
        void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                        int& idealWidth, int& idealHeight) override;
        void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                           int buttonW, int buttonH, juce::ComboBox&) override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    private:
        juce::Image innerShadowImage;
        std::array<juce::Image, 4> slopeIcons;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickThroughComboLnf)
    };

private:
    ParameterManager& paramManager;
    const juce::String paramID;
    std::unique_ptr<ComboBoxAttachment> attachment;
    const Type type;
    ClickThroughComboLnf lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickThroughCombo)
};
} // namespace quendril
