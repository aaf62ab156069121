#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quendril
{
/** One of the framework's embedded faces, at JUCE's default height; widgets take copies and set
    their own height. Its typeface is made on first use and released when JUCE shuts down: one
    made while the library loads would outlive JUCE in a binary that is unloaded without JUCE
    ever having run, or that leaves without shutting it down. */
class EmbeddedFont
{
public:
    enum class Face { interLight, interLightItalic, interBold, interSemiBold, quicksandLight, quicksandRegular,
                      quicksandMedium, quicksandSemiBold, quicksandBold };

    constexpr explicit EmbeddedFont (Face faceToUse) noexcept : face (faceToUse) {}

    juce::Font font() const;
    operator juce::Font() const { return font(); }
    juce::Font withPointHeight (float height) const { return font().withPointHeight (height); }
    juce::Font withHeight (float height) const { return font().withHeight (height); }

private:
    Face face;
};

inline constexpr EmbeddedFont InterLight { EmbeddedFont::Face::interLight };
inline constexpr EmbeddedFont InterLightItalic { EmbeddedFont::Face::interLightItalic };
inline constexpr EmbeddedFont InterBold { EmbeddedFont::Face::interBold };
inline constexpr EmbeddedFont InterSemiBold { EmbeddedFont::Face::interSemiBold };
inline constexpr EmbeddedFont QuicksandLight { EmbeddedFont::Face::quicksandLight };
inline constexpr EmbeddedFont QuicksandRegular { EmbeddedFont::Face::quicksandRegular };
inline constexpr EmbeddedFont QuicksandMedium { EmbeddedFont::Face::quicksandMedium };
inline constexpr EmbeddedFont QuicksandSemiBold { EmbeddedFont::Face::quicksandSemiBold };
inline constexpr EmbeddedFont QuicksandBold { EmbeddedFont::Face::quicksandBold };
} // namespace quendril
