#pragma once
// All smoothing units at once.
#include "AudioDev/SmootherAttackRelease.h"
#include "AudioDev/SmootherGeneric.h"
