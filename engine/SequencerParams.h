#pragma once

#include "framework/parameters/ParameterManager.h"

#include <array>

/** The three choice declarations of one sequencer step: power, volume and low-pass filter. The
    declarations live here for the processor's whole life; never move a set once it is built. */
struct StepParamSet
{
    enum Parameter { Power = 0, Volume = 1, Filter = 2 };

    using ParamData = quendril::ParameterManager::ParamData;

    ParamData& operator[] (Parameter p) { return params[(size_t) p]; }
    const ParamData& operator[] (Parameter p) const { return params[(size_t) p]; }

    std::array<ParamData, 3> params;
};
