#include "framework/toolkit/QuendrilPeakMeter.h"

#include "framework/toolkit/ColourIds.h"

#include <algorithm>
#include <cmath>

namespace quendril
{
namespace
{
/** Cell side and bar width, as a fraction of the meter's height. */
constexpr float cellFraction = 0.025f;
/** Insets of the frame and of the background, as fractions of the cell side. */
constexpr float frameInset = 0.15f;
constexpr float backgroundInset = 0.25f;
/** A bar may rise above its column (a level above 1), but not without bound. Levels of 0 and
    below all draw an empty bar. */
constexpr float highestLevel = 2.0f;

constexpr juce::uint8 enabledAlpha = 0xFF;
constexpr juce::uint8 disabledAlpha = 0x4C;
} // namespace

QuendrilPeakMeter::QuendrilPeakMeter (DataSource* s, int index)
    : source (s), meterIndex (index), shadow (juce::Colours::black, 10)
{
    jassert (source != nullptr);
    startTimer (refreshMilliseconds);
}

QuendrilPeakMeter::~QuendrilPeakMeter()
{
    stopTimer();
}

void QuendrilPeakMeter::timerCallback()
{
    repaint();
}

void QuendrilPeakMeter::poll()
{
    // In this order: a source may read its values in one sweep.
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto level = source->getNormalizedMeterValue (meterIndex, channel);
        levels[(size_t) channel] = std::isnan (level) ? 0.0f : std::clamp (level, 0.0f, highestLevel);
    }
    for (int channel = 0; channel < 2; ++channel)
        clipped[(size_t) channel] = source->getChannelIsClipped (meterIndex, channel);
}

void QuendrilPeakMeter::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto cell = cellFraction * height;

    // Cell and column of each channel, centred in its half; their size follows the height only.
    std::array<juce::Rectangle<float>, 2> cells, columns;
    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto x = (float) channel * width / 2.0f + (width / 2.0f - cell) / 2.0f;
        cells[channel] = { x, 0.0f, cell, cell };
        columns[channel] = { x, cell, cell, height - cell };
    }

    for (const auto& [colourId, inset] : { std::pair { ColourIds::LevelMeter::frame, frameInset },
                                           std::pair { ColourIds::LevelMeter::background, backgroundInset } })
    {
        g.setColour (findColour (colourId, false));
        for (size_t channel = 0; channel < 2; ++channel)
        {
            g.fillRect (cells[channel].reduced (inset * cell));
            g.fillRect (columns[channel].reduced (inset * cell));
        }
    }

    const auto enabled = isEnabled();
    if (enabled)
        poll();

    g.setColour (findColour (ColourIds::LevelMeter::clip, false));
    for (size_t channel = 0; channel < 2; ++channel)
        if (clipped[channel])
            g.fillRect (cells[channel].reduced (backgroundInset * cell));

    const auto barColour = findColour (ColourIds::LevelMeter::bars, false);
    g.setColour (barColour.withAlpha (enabled ? enabledAlpha : disabledAlpha));

    std::array<juce::Path, 2> bars;
    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto inner = columns[channel].reduced (backgroundInset * cell);
        const auto top = inner.getY() + (1.0f - levels[channel]) * inner.getHeight();
        bars[channel].addRectangle (inner.getX(), top, inner.getWidth(), std::max (0.0f, inner.getBottom() - top));
        g.fillPath (bars[channel]);
    }

    // The glow takes the bar colour's own alpha, also while disabled.
    shadow.setColor (barColour);
    for (const auto& bar : bars)
        shadow.render (g, bar);
}
} // namespace quendril
