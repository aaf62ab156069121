#pragma once
// All smoothing units at once.
#include "audiodev/SmootherAttackRelease.h"
#include "audiodev/SmootherGeneric.h"
