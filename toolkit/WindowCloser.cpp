#include "toolkit/WindowCloser.h"

namespace quendril
{
void WindowCloser::mouseDown (const juce::MouseEvent&)
{
    // A copy: the callback may replace onClose or delete this closer.
    const auto close = onClose;
    setVisible (false);

    if (close)
        close();
}
} // namespace quendril
