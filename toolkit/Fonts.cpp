#include "toolkit/Fonts.h"

#include "QuendrilData.h"

namespace quendril
{
namespace
{
juce::Font embeddedFont (const char* data, int size)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size)));
}
} // namespace

const juce::Font InterLight = embeddedFont (QuendrilData::InterLight_ttf, QuendrilData::InterLight_ttfSize);
const juce::Font InterLightItalic = embeddedFont (QuendrilData::InterLightItalic_ttf, QuendrilData::InterLightItalic_ttfSize);
const juce::Font InterBold = embeddedFont (QuendrilData::InterBold_ttf, QuendrilData::InterBold_ttfSize);
const juce::Font InterSemiBold = embeddedFont (QuendrilData::InterSemiBold_ttf, QuendrilData::InterSemiBold_ttfSize);
const juce::Font QuicksandLight = embeddedFont (QuendrilData::QuicksandLight_ttf, QuendrilData::QuicksandLight_ttfSize);
const juce::Font QuicksandRegular = embeddedFont (QuendrilData::QuicksandRegular_ttf, QuendrilData::QuicksandRegular_ttfSize);
const juce::Font QuicksandMedium = embeddedFont (QuendrilData::QuicksandMedium_ttf, QuendrilData::QuicksandMedium_ttfSize);
const juce::Font QuicksandSemiBold = embeddedFont (QuendrilData::QuicksandSemiBold_ttf, QuendrilData::QuicksandSemiBold_ttfSize);
const juce::Font QuicksandBold = embeddedFont (QuendrilData::QuicksandBold_ttf, QuendrilData::QuicksandBold_ttfSize);
} // namespace quendril
