/*
 * Builds the delay panel entirely through the shared filtered-effect section, passing it an id, a
 * title, the embedded icon with its byte size, the delay accent and five caption-to-parameter knob
 * pairs.
 */
#include "editor/QuendrilDelaySecComponent.h"

#include "BinaryData.h"
#include "editor/PanelColours.h"

QuendrilDelaySecComponent::QuendrilDelaySecComponent (QuendrilAudioProcessor& processor)
    : FilteredEffectSecComponent (processor, { "delay", "Delay", BinaryData::delay_icon_svg,
                                               (size_t) BinaryData::delay_icon_svgSize, PanelColours::delayAccent,
                                               { { { "Time", "delay_time" }, { "Feedback", "delay_feedback" }, { "Damp", "delay_damp" },
                                                 { "Detune", "delay_detune" }, { "Mix", "delay_mix" } } } })
{
}
