/*
 * Builds the reverb panel only by giving the shared filtered-effect base a description: its
 * parameter prefix, title, icon from the binary resources, reverb accent colour, and five
 * captions, each paired with a parameter ID.
 */
#include "editor/QuendrilReverbSecComponent.h"

#include "BinaryData.h"
#include "editor/PanelColours.h"

QuendrilReverbSecComponent::QuendrilReverbSecComponent (QuendrilAudioProcessor& processor)
    : FilteredEffectSecComponent (processor, { "reverb", "Reverb", BinaryData::reverb_icon_svg,
                                               (size_t) BinaryData::reverb_icon_svgSize, PanelColours::reverbAccent,
                                               { { { "Time", "reverb_time" }, { "Size", "reverb_size" }, { "Damp", "reverb_damp" },
                                                 { "Width", "reverb_width" }, { "Mix", "reverb_mix" } } } })
{
}
