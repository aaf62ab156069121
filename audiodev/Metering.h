#pragma once
// All metering units at once.
#include "audiodev/ClipDetector.h"
#include "audiodev/LevelFollower.h"
#include "audiodev/MaxValueDetector.h"
