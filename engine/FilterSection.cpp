#include "engine/FilterSection.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kHighPass = 1;
constexpr int kLowPass = 0;

// 0 % gives no resonant peak (a quality of 0.667 per stage), 100 % a quality of 7.21.
double resonanceToQ (float percent)
{
    return 0.5 + 4.5 * std::clamp ((double) percent, 0.0, 100.0) / 100.0;
}

// The choice "12dB" is one stage (slope 0), "24dB" two (slope 1); nothing else, so a bad
// value can never silence the cascade.
int choiceToSlope (float choice)
{
    return choice >= 1.0f ? 1 : 0;
}
} // namespace

FilterSection::FilterSection()
{
    loCut.setFilterType (kHighPass);
    hiCut.setFilterType (kLowPass);
}

void FilterSection::init (double sampleRate)
{
    loCut.init (sampleRate);
    hiCut.init (sampleRate);
    onLevel.init (sampleRate);
    loCut.setFrequency (loCutHz);
    hiCut.setFrequency (hiCutHz);
}

void FilterSection::setLoCutFreq (float hz) noexcept
{
    if (! std::isfinite (hz))
        return;
    loCutHz = hz;
    loCut.setFrequency (loCutHz);
}

void FilterSection::setHiCutFreq (float hz) noexcept
{
    if (! std::isfinite (hz))
        return;
    hiCutHz = hz;
    hiCut.setFrequency (hiCutHz);
}

void FilterSection::setLoCutRes (float percent) noexcept { loCut.setQ (resonanceToQ (percent)); }
void FilterSection::setHiCutRes (float percent) noexcept { hiCut.setQ (resonanceToQ (percent)); }
void FilterSection::setLoCutSlope (float choice) noexcept { loCut.slope = choiceToSlope (choice); }
void FilterSection::setHiCutSlope (float choice) noexcept { hiCut.slope = choiceToSlope (choice); }

void FilterSection::clear() noexcept
{
    for (auto* cascade : { &loCut, &hiCut })
        for (auto& stage : cascade->stages)
            stage.clearMemories();
}
