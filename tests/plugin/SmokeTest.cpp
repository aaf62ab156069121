/*
 * Checks that the processor reports its name as Brimblecast.
 */
#include <gtest/gtest.h>
#include "engine/PluginProcessor.h"
TEST (Smoke, ProcessorNamesItself) { QuendrilAudioProcessor p; EXPECT_EQ (p.getName(), "Brimblecast"); }
