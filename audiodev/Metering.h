#pragma once
// All metering units at once.
#include "AudioDev/ClipDetector.h"
#include "AudioDev/LevelFollower.h"
#include "AudioDev/MaxValueDetector.h"
