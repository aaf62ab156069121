#pragma once

#include "editor/FilteredEffectSecComponent.h"

/** The reverb section: time, room size, damping, stereo width and mix, and the band of the tail. */
class QuendrilReverbSecComponent : public FilteredEffectSecComponent
{
public:
    explicit QuendrilReverbSecComponent (QuendrilAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilReverbSecComponent)
};
