#pragma once

#include <juce_core/juce_core.h>

/** The toolkit's colour identifiers, grouped by the widget that reads them. They share JUCE's
    identifier space (setColour / findColour) and collide with none of JUCE's own. The default of
    each is in QuendrilLookAndFeel's palette. */
namespace quendril::ColourIds
{
/** Most identifiers are above INT_MAX as written; JUCE takes them as int. */
constexpr int id (juce::uint32 value) noexcept { return static_cast<int> (value); }

namespace ResizeCorner
{
constexpr int grip = id (0x14b4c88e);
}

namespace PresetBar
{
constexpr int nameField = id (0x7f7ee253);
/** Only its red, green and blue are used; the preset bar sets the alpha. */
constexpr int presetName = id (0xf2ad8240);
}

namespace PresetBrowser
{
constexpr int panel = id (0xc69f823d);
/** Handed to both lists' scroll bars as their thumb colour. */
constexpr int scrollBarThumb = id (0x7296b6f7);
}

namespace CategoryList
{
constexpr int selectedText = id (0x066d26bc);
constexpr int hoveredText = id (0x237dfaee);
constexpr int text = id (0x926eaa1f);
}

namespace PresetList
{
constexpr int selectedText = id (0x3516c434);
constexpr int text = id (0x41282967);
}

namespace ArrowButton
{
constexpr int chevron = id (0x0897c37a);
constexpr int chevronHovered = id (0x3ab5cdbc);
}

namespace SavePanel
{
constexpr int background = id (0x3f7132ab);
/** Handed to the caption label as its text colour. */
constexpr int caption = id (0xe6477f58);
}

namespace SaveButton
{
/** Takes the place of the icon's white. */
constexpr int icon = id (0xe9c98c5a);
constexpr int iconHovered = id (0x387a64ba);
}

namespace PresetNameField
{
constexpr int background = id (0x1fcdcd0d);
constexpr int outline = id (0xefe5900f);
constexpr int highlight = id (0xb38a6d75);
constexpr int placeholder = id (0xc1035640);
constexpr int text = id (0xb7a549e6);
constexpr int highlightedText = id (0x4bd25f23);
constexpr int caret = id (0x8fbb527e);
}

namespace CancelButton
{
constexpr int outline = id (0xa5c44a8a);
constexpr int outlineHovered = id (0xbf37ea8a);
constexpr int text = id (0xcecc9883);
constexpr int textHovered = id (0x2265d035);
}

namespace SavePresetButton
{
constexpr int fill = id (0x9e317800);
constexpr int fillHovered = id (0x305aac48);
constexpr int text = id (0x9de9b18b);
constexpr int textHovered = id (0xee33ad6d);
}

namespace PowerToggle
{
constexpr int disc = id (0xf9e7cd21);
constexpr int symbolOn = id (0x87372644);
}

namespace IconToggle
{
constexpr int iconOn = id (0x0dbfad5b);
constexpr int iconOnHovered = id (0xddcf1b9d);
constexpr int iconOff = id (0x1471f2cd);
constexpr int iconOffHovered = id (0xe47325e7);
}

namespace ResetToggle
{
/** The ring, its glow and the dot while on. */
constexpr int ring = id (0xbc941e9b);
constexpr int dotOnHovered = id (0xf25c49dd);
constexpr int dotOff = id (0x7395180d);
constexpr int dotOffHovered = id (0xb11e8027);
}

namespace ValueMeterToggle
{
/** The ring, its glow and the centre while on. */
constexpr int ring = id (0x951c2021);
constexpr int centreOnHovered = id (0x1b348b8b);
constexpr int centreOff = id (0x47ddeb53);
constexpr int centreOffHovered = id (0x8ca26565);
}

namespace ClickThroughCombo
{
constexpr int outlineAndBars = id (0x208157db);
}

/** Small identifiers: the level meter reads all four, the two-handle range slider shares 0 to 2. */
namespace LevelMeter
{
constexpr int bars = 0;
constexpr int frame = 1;
constexpr int background = 2;
constexpr int clip = 3;
}

/** Set on the slider by its owner; the handles inherit theirs from it. */
namespace TwoHandleSlider
{
constexpr int groove = 0;
constexpr int handle = 1;
constexpr int rangeBar = 2;
}

namespace TextToggle
{
constexpr int background = id (0xcff60659);
/** Off or disabled. */
constexpr int textOff = id (0x4f35d7bb);
constexpr int textOffHovered = id (0x87785b3d);
constexpr int textOn = id (0xe12340b2);
constexpr int textOnHovered = id (0x77ed7d02);
}

namespace TextSlider
{
constexpr int box = id (0xdca14296);
constexpr int textDisabled = id (0xf3df9744);
constexpr int textDisabledHovered = id (0x13fa517c);
constexpr int text = id (0x9f329195);
constexpr int textHovered = id (0xe3502d9f);
}

namespace AttachedLabel
{
constexpr int text = id (0xfc4a9046);
}
} // namespace quendril::ColourIds
