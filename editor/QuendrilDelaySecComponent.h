#pragma once

#include "editor/FilteredEffectSecComponent.h"

/** The delay section: time, feedback, damping, detune and mix, and the band of the echoes. */
class QuendrilDelaySecComponent : public FilteredEffectSecComponent
{
public:
    explicit QuendrilDelaySecComponent (QuendrilAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilDelaySecComponent)
};
