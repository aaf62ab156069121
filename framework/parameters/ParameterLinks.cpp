/*
 * Works out the links between parameter pairs on the audio thread. checkAndCalculateLinks offers a
 * changed identifier to every link. applyLink decides whether the change came from the switch, the
 * first partner or the second, reads both partners as plain or normalised values, and moves the
 * other partner through writeLinked, which clamps or snaps before setting. The offset kinds keep
 * their offset in the link's delta, which setLinkDelta writes and loadLinkDeltas restores from the
 * state tree. While a link writes, its isUpdating flag stays set, so the partner's echoed change
 * does not run that link again.
 */
#include "framework/parameters/ParameterManager.h"

namespace quendril
{
namespace
{
using LinkInfo = ParameterManager::LinkInfo;

// The switch parameter enables a link only strictly above this value, so a switch sitting at
// exactly 0.5 leaves the link off.
constexpr float switchThreshold = 0.5f;

bool isNormalised (const LinkInfo& link) { return link.value == LinkInfo::Normalised; }
} // namespace

juce::Identifier ParameterManager::LinkInfo::getDeltaProperty() const
{
    return switchParamId + "_delta";
}

void ParameterManager::addLink (LinkInfo link)
{
    links.add (link);
}

float ParameterManager::readLinked (const LinkInfo& link, const juce::String& id) const
{
    // A normalised link compares positions in 0..1, so partners with different ranges follow each
    // other proportionally.
    return isNormalised (link) ? getNormalizedValue (id) : getValue (id);
}

void ParameterManager::writeLinked (const LinkInfo& link, const juce::String& id, float value)
{
    // A normalised write is clamped to 0..1. A plain write is snapped to a legal value of the
    // partner's range first, so a stepped or integer partner lands on a step before setValue
    // converts it.
    if (isNormalised (link))
        setNormValue (id, juce::jlimit (0.0f, 1.0f, value));
    else
        setValue (id, rangeOf (entryFor (id)).snapToLegalValue (value));
}

void ParameterManager::checkAndCalculateLinks (const juce::String& id)
{
    // Links are visited in the order they were added, and each one checks for itself whether the
    // identifier concerns it.
    for (auto& link : links)
        applyLink (link, id);
}

void ParameterManager::applyLink (LinkInfo& link, const juce::String& changedId)
{
    // An empty switch identifier never counts as a switch change.
    const bool isSwitch = link.switchParamId.isNotEmpty() && changedId == link.switchParamId;
    const bool isFirst = changedId == link.firstParamId;
    const bool isSecond = changedId == link.secondParamId;

    // The link skips a change it is already handling and any change to an identifier it does not
    // name.
    if (link.isUpdating || ! (isSwitch || isFirst || isSecond))
        return;

    // A link without a switch is always enabled.
    const bool enabled = link.switchParamId.isEmpty() || getValue (link.switchParamId) > switchThreshold;
    const auto first = readLinked (link, link.firstParamId);
    const auto second = readLinked (link, link.secondParamId);

    const auto& changed = entryFor (changedId);
    // The cached value still holds the changed parameter's value from before this change, because
    // dispatchChange runs the links before it updates the cache. Only InvertedOffset uses it.
    auto previous = changed.declaration->cachedValue.load();

    // The previous value is brought onto the same 0..1 scale that first and second were read in.
    if (isNormalised (link))
        previous = juce::jlimit (0.0f, 1.0f, normalise (changed, previous));

    // Partners this link moves come back through parameterChanged; this link sits those out.
    const juce::ScopedValueSetter<bool> updating (link.isUpdating, true);

    // When the switch turns on, Mirror copies first onto second and the offset kinds capture the
    // current first minus second as their delta. Turning the switch off changes nothing.
    if (isSwitch)
    {
        if (! enabled)
            return;

        if (link.type == LinkInfo::Mirror)
            writeLinked (link, link.secondParamId, first);
        else if (link.type == LinkInfo::Offset || link.type == LinkInfo::InvertedOffset)
            setLinkDelta (link, first - second);
    }
    else if (! enabled)
    {
        // While the link is switched off, partner changes move nothing.
        return;
    }
    else if (isFirst)
    {
        switch (link.type)
        {
            case LinkInfo::Mirror: writeLinked (link, link.secondParamId, first); break;
            // Offset keeps second at first minus delta: with delta 0.2, first moving to 0.7 puts
            // second at 0.5.
            case LinkInfo::Offset: writeLinked (link, link.secondParamId, first - link.delta); break;
            case LinkInfo::InvertedOffset:
            {
                // The second partner moves opposite to the first. Delta grows by twice the step:
                // previous 0.5, delta 0.2 (second 0.3), first to 0.6 gives d 0.4, and second
                // becomes 0.2.
                const auto d = link.delta + 2.0f * (first - previous);
                setLinkDelta (link, d);
                writeLinked (link, link.secondParamId, first - d);
                break;
            }
            case LinkInfo::MinimumGap:
                // The gap is enforced only when the first partner rises to within gap of the
                // second.
                if (first > second - link.gap)
                    applyMinimumGap (link, true, first, second);
                break;
            default: break;
        }
    }
    else
    {
        switch (link.type)
        {
            case LinkInfo::Mirror: writeLinked (link, link.firstParamId, second); break;
            case LinkInfo::Offset: writeLinked (link, link.firstParamId, second + link.delta); break;
            case LinkInfo::InvertedOffset:
            {
                // Same as the first-partner case, mirrored: second 0.3 to 0.4 with delta 0.2 gives
                // d 0.0, so first moves from 0.5 to 0.4.
                const auto d = link.delta - 2.0f * (second - previous);
                setLinkDelta (link, d);
                writeLinked (link, link.firstParamId, second + d);
                break;
            }
            case LinkInfo::MinimumGap:
                // The gap is enforced only when the second partner falls to within gap of the
                // first.
                if (first + link.gap > second)
                    applyMinimumGap (link, false, first, second);
                break;
            default: break;
        }
    }
}

void ParameterManager::applyMinimumGap (const LinkInfo& link, bool firstMoved, float first, float second)
{
    // The moved partner pushes the other one to a distance of gap. If that would leave the range,
    // both are held at the edge. With top 1, gap 0.2 and first 0.9, first is pulled back to 0.8
    // and second goes to 1.0. The top comes from the second partner's range, and the bottom from
    // the first partner's range.
    if (firstMoved)
    {
        const auto top = isNormalised (link) ? 1.0f : rangeOf (entryFor (link.secondParamId)).end;
        const auto newFirst = first + link.gap > top ? top - link.gap : first;
        const auto newSecond = juce::jmin (top, first + link.gap);

        // Only a partner whose value actually changes is written, which avoids a needless
        // notification.
        if (newFirst != first)
            writeLinked (link, link.firstParamId, newFirst);

        if (newSecond != second)
            writeLinked (link, link.secondParamId, newSecond);
    }
    else
    {
        const auto bottom = isNormalised (link) ? 0.0f : rangeOf (entryFor (link.firstParamId)).start;
        const auto newSecond = second - link.gap < bottom ? bottom + link.gap : second;
        const auto newFirst = juce::jmax (bottom, second - link.gap);

        if (newSecond != second)
            writeLinked (link, link.secondParamId, newSecond);

        if (newFirst != first)
            writeLinked (link, link.firstParamId, newFirst);
    }
}

void ParameterManager::setLinkDelta (LinkInfo& link, float delta) const
{
    // The audio thread never writes the tree; a save takes the offset from the link instead.
    if (! isAudioThread() && valueTreeState != nullptr)
    {
        const juce::ScopedLock stateTurn (stateLock);
        valueTreeState->state.setProperty (link.getDeltaProperty(), (double) delta, nullptr);
    }

    // The link always keeps the new offset, whether or not the tree was written.
    link.delta = delta;
}

// Every link takes the property under the state lock, and a state without the property gives 0.
void ParameterManager::loadLinkDeltas()
{
    if (valueTreeState == nullptr)
        return;

    const juce::ScopedLock stateTurn (stateLock);

    for (auto& link : links)
        link.delta = (float) (double) valueTreeState->state.getProperty (link.getDeltaProperty(), 0.0);
}
} // namespace quendril
