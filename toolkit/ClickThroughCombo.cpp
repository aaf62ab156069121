#include "toolkit/ClickThroughCombo.h"

#include "toolkit/ColourIds.h"
#include "toolkit/EmbeddedImages.h"
#include "toolkit/Fonts.h"

#include "QuendrilData.h"

namespace quendril
{
namespace
{
constexpr juce::uint8 outlineAlpha = 0x4C;
/** The level bars' opacity, the faintest first. */
constexpr juce::uint8 barAlphas[] = { 0x40, 0x80, 0xBF, 0xFF };
constexpr float fontHeight = 14.0f;
} // namespace

ClickThroughCombo::ClickThroughCombo (ParameterManager& registry, juce::String id, Type typeToShow)
    : juce::ComboBox (juce::String()), paramManager (registry), paramID (std::move (id)), type (typeToShow)
{
    if (paramID.isNotEmpty())
    {
        addItemList (paramManager.params.at (paramID).choices, 1);
        attachment = std::make_unique<ComboBoxAttachment> (paramManager, paramID, *this);
    }

    setLookAndFeel (&lnf);

    // Return would open the list nobody can see, and the arrow keys would step it past the
    // click rule: the combo is for the mouse only.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

ClickThroughCombo::~ClickThroughCombo()
{
    setLookAndFeel (nullptr);
}

void ClickThroughCombo::mouseDown (const juce::MouseEvent&)
{
    // JUCE hands presses to disabled components too.
    const auto items = getNumItems();
    if (items == 0 || ! isEnabled())
        return;

    // The remainder keeps the sign of the index: from no selection (-1), -2 % 2 is 0.
    auto index = (getSelectedItemIndex() - 1) % items;
    if (index < 0)
        index = items - 1;

    // The attachment hears of it from the message queue, after this press has been handled.
    setSelectedId (getItemId (index), juce::sendNotificationAsync);
    repaint();
}

//==============================================================================
ClickThroughCombo::ClickThroughComboLnf::ClickThroughComboLnf()
    : innerShadowImage (embeddedImage (QuendrilData::innershadow_png, QuendrilData::innershadow_pngSize)),
      slopeIcons { embeddedImage (QuendrilData::filter_slope_0_icon_png, QuendrilData::filter_slope_0_icon_pngSize),
                   embeddedImage (QuendrilData::filter_slope_1_icon_png, QuendrilData::filter_slope_1_icon_pngSize),
                   embeddedImage (QuendrilData::filter_slope_2_icon_png, QuendrilData::filter_slope_2_icon_pngSize),
                   embeddedImage (QuendrilData::filter_slope_3_icon_png, QuendrilData::filter_slope_3_icon_pngSize) }
{
}

ClickThroughCombo::ClickThroughComboLnf::~ClickThroughComboLnf() = default;

void ClickThroughCombo::ClickThroughComboLnf::drawPopupMenuBackground (juce::Graphics&, int, int) {}

void ClickThroughCombo::ClickThroughComboLnf::drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>&, bool, bool,
                                                                 bool, bool, bool, const juce::String&,
                                                                 const juce::String&, const juce::Drawable*,
                                                                 const juce::Colour*)
{
}

void ClickThroughCombo::ClickThroughComboLnf::getIdealPopupMenuItemSize (const juce::String&, bool, int, int&, int&) {}

juce::Font ClickThroughCombo::ClickThroughComboLnf::getComboBoxFont (juce::ComboBox&)
{
    return InterBold.withHeight (fontHeight);
}

// The text label keeps no size: no item text ever shows.
void ClickThroughCombo::ClickThroughComboLnf::positionComboBoxText (juce::ComboBox&, juce::Label&) {}

void ClickThroughCombo::ClickThroughComboLnf::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int,
                                                            int, int, juce::ComboBox& box)
{
    const auto w = (float) width, h = (float) height;
    // The combo's own colour wins, else this palette; never a parent's.
    const auto accent = box.findColour (quendril::ColourIds::ClickThroughCombo::outlineAndBars, true);

    g.setColour (accent.withAlpha (outlineAlpha));
    g.drawRoundedRectangle ({ 5.0f, 7.0f, std::max (w - 10.0f, 0.0f), std::max (h - 14.0f, 0.0f) }, 3.0f, 2.0f);

    const juce::Rectangle<float> inner (9.0f, 11.0f, std::max (w - 18.0f, 0.0f), std::max (h - 22.0f, 0.0f));
    g.setOpacity (1.0f);
    g.drawImage (innerShadowImage, inner, juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination);

    auto* combo = dynamic_cast<ClickThroughCombo*> (&box);
    const auto selected = box.getSelectedItemIndex();
    if (combo == nullptr || selected < 0)
        return;

    if (combo->getType() == Type::LevelBars)
    {
        const auto quarter = inner.getWidth() / 4.0f;
        for (int i = 0; i <= std::min (selected, 3); ++i)
        {
            g.setColour (accent.withAlpha (barAlphas[i]));
            g.fillRect (juce::Rectangle<float> (inner.getX() + (float) i * quarter + 0.5f, inner.getY(),
                                                std::max (quarter - 1.0f, 0.0f), inner.getHeight()));
        }
        return;
    }

    // Only the first four items have a picture.
    if (selected < (int) slopeIcons.size())
        g.drawImage (slopeIcons[(size_t) selected], inner.expanded (0.0f, 0.5f), juce::RectanglePlacement::stretchToFit);
}
} // namespace quendril
