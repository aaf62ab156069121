// Every AudioDev header must compile on its own, without JUCE.
#include <gtest/gtest.h>
#if __has_include(<juce_core/juce_core.h>) && defined(JUCE_CORE_H_INCLUDED)
#error "AudioDev must not pull in JUCE"
#endif
TEST (AudioDevLibrary, BuildsWithoutJuce) { SUCCEED(); }
