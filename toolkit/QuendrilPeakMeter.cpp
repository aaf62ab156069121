#include "toolkit/QuendrilPeakMeter.h"

#include "toolkit/ColourIds.h"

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
    ticking = true;
    if (! isEnabled())
        return;

    const auto oldLevels = levels;
    const auto oldClipped = clipped;
    poll();

    const auto areas = channelAreas();
    const auto reach = shadow.getReach (getApproximateScaleFactorForComponent (this)) + 1.0f;
    for (size_t channel = 0; channel < 2; ++channel)
    {
        // The bar's bottom stays; only the stretch between the two tops changes, and the glow
        // around it.
        if (levels[channel] != oldLevels[channel])
        {
            const auto before = barFor (areas[channel], oldLevels[channel]);
            const auto after = barFor (areas[channel], levels[channel]);
            const auto top = std::min (before.getY(), after.getY());
            const auto bottom = std::max (before.getY(), after.getY());
            const auto& column = areas[channel].column;
            repaint (juce::Rectangle<float>::leftTopRightBottom (column.getX(), top, column.getRight(), bottom)
                         .expanded (reach)
                         .getSmallestIntegerContainer());
        }
        if (clipped[channel] != oldClipped[channel])
            repaint (areas[channel].cell.expanded (1.0f).getSmallestIntegerContainer());
    }
}

void QuendrilPeakMeter::enablementChanged()
{
    // The bars' alpha follows the state.
    repaint();
}

void QuendrilPeakMeter::colourChanged()
{
    repaint();
}

std::array<QuendrilPeakMeter::ChannelArea, 2> QuendrilPeakMeter::channelAreas() const
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto cell = cellFraction * height;

    // Centred in each half; their size follows the height only.
    std::array<ChannelArea, 2> areas;
    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto x = (float) channel * width / 2.0f + (width / 2.0f - cell) / 2.0f;
        areas[channel] = { { x, 0.0f, cell, cell }, { x, cell, cell, height - cell } };
    }
    return areas;
}

juce::Rectangle<float> QuendrilPeakMeter::barFor (const ChannelArea& area, float level) const
{
    const auto inner = area.column.reduced (backgroundInset * cellFraction * (float) getHeight());
    const auto top = inner.getY() + (1.0f - level) * inner.getHeight();
    return { inner.getX(), top, inner.getWidth(), std::max (0.0f, inner.getBottom() - top) };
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
    const auto cell = cellFraction * (float) getHeight();
    const auto areas = channelAreas();

    for (const auto& [colourId, inset] : { std::pair { ColourIds::LevelMeter::frame, frameInset },
                                           std::pair { ColourIds::LevelMeter::background, backgroundInset } })
    {
        g.setColour (findColour (colourId, false));
        for (size_t channel = 0; channel < 2; ++channel)
        {
            g.fillRect (areas[channel].cell.reduced (inset * cell));
            g.fillRect (areas[channel].column.reduced (inset * cell));
        }
    }

    const auto enabled = isEnabled();
    if (enabled && ! ticking)
        poll();

    g.setColour (findColour (ColourIds::LevelMeter::clip, false));
    for (size_t channel = 0; channel < 2; ++channel)
        if (clipped[channel])
            g.fillRect (areas[channel].cell.reduced (backgroundInset * cell));

    const auto barColour = findColour (ColourIds::LevelMeter::bars, false);
    g.setColour (barColour.withAlpha (enabled ? enabledAlpha : disabledAlpha));

    std::array<juce::Path, 2> bars;
    for (size_t channel = 0; channel < 2; ++channel)
    {
        bars[channel].addRectangle (barFor (areas[channel], levels[channel]));
        g.fillPath (bars[channel]);
    }

    // The glow takes the bar colour's own alpha, also while disabled.
    shadow.setColor (barColour);
    for (const auto& bar : bars)
        shadow.render (g, bar);
}
} // namespace quendril
