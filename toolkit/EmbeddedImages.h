#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quendril
{
/** The image that embedded PNG or JPEG data decodes to: decoded at the first call for that data
    and the same image afterwards, until JUCE shuts down. Used in place of juce::ImageCache, whose
    images are released by a timer: after an editor closes that timer runs on, and a plug-in's JUCE
    shuts down on the host's thread, where a running timer must not be deleted. */
juce::Image embeddedImage (const void* data, int size);
} // namespace quendril
