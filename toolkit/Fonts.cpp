/*
 * Turns EmbeddedFont constants into fonts: the first font() call creates a singleton that loads
 * all nine embedded typefaces at once, and every call wraps the stored typeface for its face in a
 * new juce::Font.
 */
#include "toolkit/Fonts.h"

#include "QuendrilData.h"

namespace quendril
{
namespace
{
/** The embedded faces' typefaces, all made at the first use of any, and deleted with JUCE's
    other shutdown objects. */
class EmbeddedTypefaces : private juce::DeletedAtShutdown
{
public:
    EmbeddedTypefaces()
        : typefaces { make (QuendrilData::InterLight_ttf, QuendrilData::InterLight_ttfSize),
                      make (QuendrilData::InterLightItalic_ttf, QuendrilData::InterLightItalic_ttfSize),
                      make (QuendrilData::InterBold_ttf, QuendrilData::InterBold_ttfSize),
                      make (QuendrilData::InterSemiBold_ttf, QuendrilData::InterSemiBold_ttfSize),
                      make (QuendrilData::QuicksandLight_ttf, QuendrilData::QuicksandLight_ttfSize),
                      make (QuendrilData::QuicksandRegular_ttf, QuendrilData::QuicksandRegular_ttfSize),
                      make (QuendrilData::QuicksandMedium_ttf, QuendrilData::QuicksandMedium_ttfSize),
                      make (QuendrilData::QuicksandSemiBold_ttf, QuendrilData::QuicksandSemiBold_ttfSize),
                      make (QuendrilData::QuicksandBold_ttf, QuendrilData::QuicksandBold_ttfSize) }
    {
    }

    // Clears the singleton pointer so that a getInstance after shutdown does not return the
    // deleted object.
    ~EmbeddedTypefaces() override { clearSingletonInstance(); }

    // The face's enumerator value indexes the array, so the Face order must match the order of the
    // constructor's list.
    juce::Font font (EmbeddedFont::Face face) const { return juce::Font (typefaces[(size_t) face]); }

    JUCE_DECLARE_SINGLETON (EmbeddedTypefaces, false)

private:
    static juce::Typeface::Ptr make (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
    }

    // Sized by the last enumerator plus one; a face added after quicksandBold needs both this
    // bound and the list above changed.
    const juce::Typeface::Ptr typefaces[(size_t) EmbeddedFont::Face::quicksandBold + 1];
};

JUCE_IMPLEMENT_SINGLETON (EmbeddedTypefaces)
} // namespace

juce::Font EmbeddedFont::font() const
{
    return EmbeddedTypefaces::getInstance()->font (face);
}
} // namespace quendril
