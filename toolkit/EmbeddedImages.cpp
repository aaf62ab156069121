#include "toolkit/EmbeddedImages.h"

#include <map>

namespace quendril
{
namespace
{
/** The decoded images by the address of their data, deleted with JUCE's other shutdown objects. */
class DecodedImages : private juce::DeletedAtShutdown
{
public:
    DecodedImages() = default;
    ~DecodedImages() override { clearSingletonInstance(); }

    juce::Image get (const void* data, int size)
    {
        const juce::ScopedLock lock (mutex);
        auto [it, added] = images.try_emplace (data);
        if (added)
            it->second = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
        return it->second;
    }

    JUCE_DECLARE_SINGLETON (DecodedImages, false)

private:
    juce::CriticalSection mutex;
    std::map<const void*, juce::Image> images;
};

JUCE_IMPLEMENT_SINGLETON (DecodedImages)
} // namespace

juce::Image embeddedImage (const void* data, int size)
{
    return DecodedImages::getInstance()->get (data, size);
}
} // namespace quendril
