/*
 * Draws JUCE's corner resizer as a filled grip scaled to its bounds; the resizing itself is left
 * to the base class.
 */
#include "toolkit/ResizeCorner.h"

#include "toolkit/ColourIds.h"

namespace quendril
{
namespace
{
/** The grip in JUCE's path data: the triangle (0, 13), (13, 0), (13, 13), filled non-zero. */
const unsigned char gripPathData[] = {
    'n',
    'm', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x50, 0x41,
    'l', 0x00, 0x00, 0x50, 0x41, 0x00, 0x00, 0x00, 0x00,
    'l', 0x00, 0x00, 0x50, 0x41, 0x00, 0x00, 0x50, 0x41,
    'l', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x50, 0x41,
    'c',
    'e',
    0x00, 0x00,
};
// Pins the table's length, which paint passes to loadPathFromData as the byte count.
static_assert (sizeof (gripPathData) == 41);
} // namespace

ResizeCorner::ResizeCorner (juce::Component* componentToResize, juce::ComponentBoundsConstrainer* constrainer)
    : juce::ResizableCornerComponent (componentToResize, constrainer)
{
}

void ResizeCorner::paint (juce::Graphics& g)
{
    juce::Path grip;
    // Rebuilt from the data at every paint, then scaled into the component's bounds with its
    // proportions kept, so the grip follows the corner's size.
    grip.loadPathFromData (gripPathData, sizeof (gripPathData));
    grip.scaleToFit (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), true);

    // Looked up through the parents as well, so the editor's palette colours the grip.
    g.setColour (findColour (ColourIds::ResizeCorner::grip, true));
    g.fillPath (grip);
}
} // namespace quendril
