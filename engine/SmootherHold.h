#pragma once

#include "AudioDev/SmootherGeneric.h"

/** Whether the smoother has settled on `target`: each further step toward it answers `target`
    and leaves the smoother as it is, so a run of samples may use the value without stepping. */
template <typename T>
inline bool holdsAt (const AudioDev::Smoothing::SmootherGeneric<T>& smoother, T target) noexcept
{
    return smoother.current == target && smoother.previous == target;
}
