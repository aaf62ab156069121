/*
 * Checks the toolkit look-and-feel's colour palette against a fixed table of identifiers and ARGB
 * values, and how those colours combine with component colours in a hierarchy. The `palette` table
 * drives most tests: each row pins an identifier constant to a literal value and to the colour the
 * look-and-feel must answer for it. The tests also check that the identifiers are distinct,
 * including the two meter colours absent from the table, and that a sample of JUCE's own
 * identifiers resolves exactly as in a plain `LookAndFeel_V4`. The remaining tests show that a
 * colour set on a widget beats one set on an ancestor, which beats the palette, and that each
 * look-and-feel instance keeps its own copy of the palette.
 */
#include "toolkit/ColourIds.h"
#include "toolkit/QuendrilLookAndFeel.h"
#include "tests/support/GuiTestSupport.h"

namespace
{
namespace ids = quendril::ColourIds;

// One expected palette entry; `id` is the constant under test and `idAsWritten` is the literal
// that constant must equal.
struct PaletteRow
{
    int id;
    juce::uint32 idAsWritten;
    // Full ARGB with alpha in the top byte, compared against `getARGB()`; for example, 0x80373942
    // is the hovered chevron at half alpha.
    juce::uint32 argb;
};

// The palette in the order it is built; each name beside the identifier it must stand for.
const PaletteRow palette[] = {
    { ids::ResizeCorner::grip, 0x14b4c88e, 0xFF808080 },
    { ids::PresetBar::nameField, 0x7f7ee253, 0xFFFFFFFF },
    { ids::PresetBar::presetName, 0xf2ad8240, 0xFF373942 },
    { ids::PresetBrowser::panel, 0xc69f823d, 0xFFFFFFFF },
    { ids::PresetBrowser::scrollBarThumb, 0x7296b6f7, 0xFF000000 },
    { ids::CategoryList::selectedText, 0x066d26bc, 0xFFFFFFFF },
    { ids::CategoryList::hoveredText, 0x237dfaee, 0xFFFFFFFF },
    { ids::CategoryList::text, 0x926eaa1f, 0xFF000000 },
    { ids::PresetList::selectedText, 0x3516c434, 0xFFFFFFFF },
    { ids::PresetList::text, 0x41282967, 0xFF000000 },
    { ids::ArrowButton::chevron, 0x0897c37a, 0xFF373942 },
    { ids::ArrowButton::chevronHovered, 0x3ab5cdbc, 0x80373942 },
    { ids::SavePanel::background, 0x3f7132ab, 0xFFFFFFFF },
    { ids::SavePanel::caption, 0xe6477f58, 0xFF000000 },
    { ids::SaveButton::icon, 0xe9c98c5a, 0xFF373942 },
    { ids::SaveButton::iconHovered, 0x387a64ba, 0x80373942 },
    { ids::PresetNameField::background, 0x1fcdcd0d, 0xFF000000 },
    { ids::PresetNameField::outline, 0xefe5900f, 0xFF000000 },
    { ids::PresetNameField::highlight, 0xb38a6d75, 0x80FFFFFF },
    { ids::PresetNameField::placeholder, 0xc1035640, 0xBFFFFFFF },
    { ids::PresetNameField::text, 0xb7a549e6, 0xFFFFFFFF },
    { ids::PresetNameField::highlightedText, 0x4bd25f23, 0xFFFFFFFF },
    { ids::PresetNameField::caret, 0x8fbb527e, 0xFFFFFFFF },
    { ids::CancelButton::outline, 0xa5c44a8a, 0xFF000000 },
    { ids::CancelButton::outlineHovered, 0xbf37ea8a, 0xBF000000 },
    { ids::CancelButton::text, 0xcecc9883, 0xFF000000 },
    { ids::CancelButton::textHovered, 0x2265d035, 0xBF000000 },
    { ids::SavePresetButton::fill, 0x9e317800, 0xFF000000 },
    { ids::SavePresetButton::fillHovered, 0x305aac48, 0xBF000000 },
    { ids::SavePresetButton::text, 0x9de9b18b, 0xFFFFFFFF },
    { ids::SavePresetButton::textHovered, 0xee33ad6d, 0xBFFFFFFF },
    { ids::PowerToggle::disc, 0xf9e7cd21, 0xFF3A3D47 },
    { ids::PowerToggle::symbolOn, 0x87372644, 0xFFF9ED80 },
    { ids::IconToggle::iconOn, 0x0dbfad5b, 0xFFFFFFFF },
    { ids::IconToggle::iconOnHovered, 0xddcf1b9d, 0x80FFFFFF },
    { ids::IconToggle::iconOff, 0x1471f2cd, 0x4C000000 },
    { ids::IconToggle::iconOffHovered, 0xe47325e7, 0xFF555555 },
    { ids::ResetToggle::ring, 0xbc941e9b, 0xFFFFFFFF },
    { ids::ResetToggle::dotOnHovered, 0xf25c49dd, 0x80FFFFFF },
    { ids::ResetToggle::dotOff, 0x7395180d, 0xFF2D2D2D },
    { ids::ResetToggle::dotOffHovered, 0xb11e8027, 0xFF000000 },
    { ids::ValueMeterToggle::ring, 0x951c2021, 0xFFFFFFFF },
    { ids::ValueMeterToggle::centreOnHovered, 0x1b348b8b, 0x80FFFFFF },
    { ids::ValueMeterToggle::centreOff, 0x47ddeb53, 0xFF2D2D2D },
    { ids::ValueMeterToggle::centreOffHovered, 0x8ca26565, 0xFF000000 },
    { ids::ClickThroughCombo::outlineAndBars, 0x208157db, 0xFFFFFFFF },
    { ids::LevelMeter::frame, 1, 0xFFFFFFFF },
    { ids::LevelMeter::background, 2, 0xFFFFFFFF },
    { ids::TextToggle::background, 0xcff60659, 0xFF1C1D20 },
    { ids::TextToggle::textOff, 0x4f35d7bb, 0x4CFFFFFF },
    { ids::TextToggle::textOffHovered, 0x87785b3d, 0x80FFFFFF },
    { ids::TextToggle::textOn, 0xe12340b2, 0xFF28E159 },
    { ids::TextToggle::textOnHovered, 0x77ed7d02, 0xFF2DFF65 },
    { ids::TextSlider::box, 0xdca14296, 0xFF1C1D20 },
    { ids::TextSlider::textDisabled, 0xf3df9744, 0x4CFFFFFF },
    { ids::TextSlider::textDisabledHovered, 0x13fa517c, 0x80FFFFFF },
    { ids::TextSlider::text, 0x9f329195, 0xFF28E159 },
    { ids::TextSlider::textHovered, 0xe3502d9f, 0xFF2DFF65 },
    { ids::AttachedLabel::text, 0xfc4a9046, 0xFFFFFFFF },
};

// A sample of JUCE's own identifiers across the widgets the toolkit builds on.
const int juceIds[] = {
    juce::ResizableWindow::backgroundColourId, juce::Slider::thumbColourId,
    juce::Slider::rotarySliderFillColourId, juce::Slider::textBoxTextColourId,
    juce::Label::textColourId, juce::TextButton::buttonColourId, juce::ToggleButton::tickColourId,
    juce::ComboBox::backgroundColourId, juce::TextEditor::highlightColourId, juce::ScrollBar::thumbColourId,
    juce::ListBox::backgroundColourId, juce::PopupMenu::backgroundColourId, juce::CaretComponent::caretColourId,
    juce::AlertWindow::backgroundColourId,
};

/** Every palette row's identifier, as the widgets look it up. */
juce::Array<int> paletteIds()
{
    // Collected into an `Array` so the distinctness test can append to it, sort it and search it.
    juce::Array<int> result;
    for (const auto& row : palette)
        result.add (row.id);
    return result;
}
} // namespace

TEST (QuendrilLookAndFeel, AnswersEveryPaletteRowWithItsColour)
{
    quendril::QuendrilLookAndFeel lnf;
    for (const auto& row : palette)
    {
        // Labels every failure in the loop with the row's literal in hex, so a failing row can be
        // told apart from the others.
        SCOPED_TRACE (juce::String::toHexString ((int) row.idAsWritten).toStdString());
        // Catches an identifier constant whose value no longer matches the literal in the table.
        EXPECT_EQ (row.id, (int) row.idAsWritten);
        // Requires an explicit entry in the palette, not a colour that only happens to match
        // through a fallback.
        EXPECT_TRUE (lnf.isColourSpecified (row.id));
        EXPECT_EQ (lnf.findColour (row.id).getARGB(), row.argb);
    }
}

TEST (QuendrilLookAndFeel, IdentifiersAreDistinctAndLeaveJuceOwnAlone)
{
    auto ids = paletteIds();
    // The two meter colours have no row in the table but still must not share an identifier with
    // any other palette colour.
    ids.add (ids::LevelMeter::bars, ids::LevelMeter::clip);
    auto unique = ids;
    // Sorting a copy puts duplicates side by side, so one adjacent comparison finds them; for
    // example, {5, 3, 5} sorts to {3, 5, 5}, which fails at i = 2.
    unique.sort();
    for (int i = 1; i < unique.size(); ++i)
        EXPECT_NE (unique[i - 1], unique[i]);

    quendril::QuendrilLookAndFeel lnf;
    juce::LookAndFeel_V4 plain;
    for (const auto id : juceIds)
    {
        EXPECT_FALSE (ids.contains (id));
        // Equality with a fresh `LookAndFeel_V4` shows the toolkit's palette adds entries without
        // changing these JUCE defaults.
        EXPECT_EQ (lnf.findColour (id), plain.findColour (id)) << juce::String::toHexString (id);
    }
}

TEST (QuendrilLookAndFeel, GivesTheMeterColoursItsOwnersAlwaysReplace)
{
    quendril::QuendrilLookAndFeel lnf;
    for (const auto id : { ids::LevelMeter::bars, ids::LevelMeter::clip })
    {
        EXPECT_TRUE (lnf.isColourSpecified (id));
        // Only a colour that is set and opaque is required here, not a particular value, because
        // these identifiers have no row in the table.
        EXPECT_TRUE (lnf.findColour (id).isOpaque());
    }
}

TEST (QuendrilLookAndFeel, ColourOnWidgetWinsOverAncestorWhichWinsOverPalette)
{
    quendril::QuendrilLookAndFeel lnf;
    juce::Component root, panel, widget;
    root.setLookAndFeel (&lnf);
    root.addChildComponent (panel);
    panel.addChildComponent (widget);
    // The palette maps this identifier to 0xFF1C1D20, the value checked at each step below.
    const auto id = ids::TextSlider::box;

    // With no component colours set, the widget's lookup reaches the look-and-feel installed on
    // `root` and returns the palette value.
    EXPECT_EQ (widget.findColour (id, true).getARGB(), 0xFF1C1D20u);

    root.setColour (id, juce::Colours::red);
    EXPECT_EQ (widget.findColour (id, true), juce::Colours::red);
    // Passing false skips ancestors, so the colour set on `root` is ignored and the lookup falls
    // back to the palette.
    EXPECT_EQ (widget.findColour (id, false).getARGB(), 0xFF1C1D20u) << "without inheritance only the palette";

    panel.setColour (id, juce::Colours::blue);
    // The nearer ancestor wins: the lookup meets `panel` before `root`.
    EXPECT_EQ (widget.findColour (id, true), juce::Colours::blue);

    widget.setColour (id, juce::Colours::yellow);
    EXPECT_EQ (widget.findColour (id, true), juce::Colours::yellow);
    // A colour set on the widget itself wins whether or not inheritance is asked for.
    EXPECT_EQ (widget.findColour (id, false), juce::Colours::yellow);

    // Detaches the look-and-feel before the test ends.
    root.setLookAndFeel (nullptr);
}

TEST (QuendrilLookAndFeel, InnerLookAndFeelKeepsItsOwnPalette)
{
    quendril::QuendrilLookAndFeel editorLnf, innerLnf;
    // This changes the palette of `editorLnf` only; `innerLnf` keeps the table value 0xFF808080.
    editorLnf.setColour (ids::ResizeCorner::grip, juce::Colour (0xFFCACACA));

    juce::Component editor, panel, widget;
    editor.setLookAndFeel (&editorLnf);
    editor.addChildComponent (panel);
    panel.addChildComponent (widget);
    panel.setColour (ids::ResizeCorner::grip, juce::Colours::red);
    // From here on, the widget's lookups go to `innerLnf` rather than to the editor's
    // look-and-feel.
    widget.setLookAndFeel (&innerLnf);

    // Neither the ancestor's colour nor the editor's replacement reaches past the inner palette.
    EXPECT_EQ (widget.findColour (ids::ResizeCorner::grip, true).getARGB(), 0xFF808080u);
    // The panel's own colour still applies to the panel itself.
    EXPECT_EQ (panel.findColour (ids::ResizeCorner::grip, true), juce::Colours::red);
    // The editor has no colour of its own for this identifier, so it answers with its
    // look-and-feel's replaced colour.
    EXPECT_EQ (editor.findColour (ids::ResizeCorner::grip, true).getARGB(), 0xFFCACACAu);

    // Detaches the inner look-and-feel first, then the editor's.
    widget.setLookAndFeel (nullptr);
    editor.setLookAndFeel (nullptr);
}

TEST (QuendrilLookAndFeel, InstancesAreIndependent)
{
    quendril::QuendrilLookAndFeel changed, untouched;
    // Every palette entry on `changed` is overwritten.
    for (const auto& row : palette)
        changed.setColour (row.id, juce::Colours::red);

    for (const auto& row : palette)
        EXPECT_EQ (untouched.findColour (row.id).getARGB(), row.argb);
    // A freshly built instance still answers the table colour, so `setColour` on one instance
    // never reaches the palette of later ones.
    EXPECT_EQ (quendril::QuendrilLookAndFeel().findColour (ids::ResizeCorner::grip).getARGB(), 0xFF808080u);
}
