/*
 * Implements a range slider whose two handles are child components placed from two parameters'
 * normalised values. The two registry listeners, resized and mouse enter and exit all call
 * updateNodes and repaint. resized sets the track geometry and the travel; updateNodes places the
 * handles and the range bar and hands value texts to the labels. Presses on the handles reach this
 * component through mouse listeners it adds to them. mouseDown picks a handle and opens a change
 * gesture, mouseDrag turns horizontal pixel steps into normalised steps, and mouseUp or the
 * destructor closes the gesture. activeHandle, grabOffset and lastDragPosition carry a drag from
 * press to release.
 */
#include "toolkit/QuendrilTwoHandleSlider.h"

#include "toolkit/ColourIds.h"

namespace quendril
{
namespace
{
constexpr float handleSize = 15.0f;
/** The track's ends leave this much room beside the outermost handle centres. */
constexpr float trackMargin = 1.0f;
constexpr float hitDistance = 15.0f;
constexpr float disabledAlpha = 0.5f;

constexpr float grooveInset = 3.75f;
constexpr float grooveHeight = 5.0f;
constexpr float grooveCorner = 3.0f;
constexpr juce::uint32 grooveOutline = 0xFF2B2B2B;
constexpr int rangeBarHeight = 2;
} // namespace

// Each listener's callback calls handleAsyncUpdate directly, on whatever thread the registry
// invokes it.
QuendrilTwoHandleSlider::QuendrilTwoHandleSlider (const juce::String& name, const ParamData& lowerDeclaration,
                                                  ParamAttachedLabel& lowerCaption, const ParamData& upperDeclaration,
                                                  ParamAttachedLabel& upperCaption, ParameterManager& manager)
    : juce::Component (name),
      paramManager (manager),
      lowerParam (lowerDeclaration),
      upperParam (upperDeclaration),
      lowerLabel (&lowerCaption),
      upperLabel (&upperCaption),
      lowerListener (manager, lowerDeclaration.id, [this] (float) { handleAsyncUpdate(); }),
      upperListener (manager, upperDeclaration.id, [this] (float) { handleAsyncUpdate(); })
{
    addAndMakeVisible (lowerHandle);
    addAndMakeVisible (upperHandle);
    // Presses on a handle come here too, with the handle as the event's component.
    lowerHandle.addMouseListener (this, true);
    upperHandle.addMouseListener (this, true);
}

QuendrilTwoHandleSlider::~QuendrilTwoHandleSlider()
{
    // A slider that goes mid-drag leaves no gesture open in the host.
    endGesture();
    // The handles are members destroyed after this body, so the listeners the constructor added to
    // them are removed here.
    lowerHandle.removeMouseListener (this);
    upperHandle.removeMouseListener (this);
}

//==============================================================================
void QuendrilTwoHandleSlider::handleAsyncUpdate()
{
    // The handles move as child components; repaint redraws the range bar, which this component
    // paints itself.
    updateNodes();
    repaint();
}

void QuendrilTwoHandleSlider::updateNodes()
{
    placeHandle (lowerHandle, lowerParam, *lowerLabel);
    placeHandle (upperHandle, upperParam, *upperLabel);

    // Centres are in whole pixels, because the handles' bounds are integers.
    const auto lowerCentre = lowerHandle.getX() + lowerHandle.getWidth() / 2;
    const auto upperCentre = upperHandle.getX() + upperHandle.getWidth() / 2;
    const auto left = juce::jmin (lowerCentre, upperCentre);
    const auto right = juce::jmax (lowerCentre, upperCentre);
    // Using jmin and jmax, the bar spans the centres in either order and is zero wide when they
    // meet. Its y uses integer division: a height of 20 gives 8 + 0.5 = 8.5.
    rangeBar = { (float) left, (float) ((getHeight() - 3) / 2) + 0.5f, (float) (right - left), (float) rangeBarHeight };
}

void QuendrilTwoHandleSlider::placeHandle (Handle& handle, const ParamData& param, ParamAttachedLabel& label)
{
    const auto position = paramManager.getNormalizedValue (param.id);
    // For a width of 200 the track starts at 1 and is 198 wide. Position 0 puts the centre at 8.5,
    // position 1 at 191.5, and 0.5 at 100.
    const juce::Point<float> centre (trackArea.getX() + handleSize / 2.0f + position * (trackArea.getWidth() - handleSize),
                                     trackArea.getCentreY());
    handle.setFloatBounds (juce::Rectangle<float> (handleSize, handleSize).withCentre (centre));

    // The label's text is set only when the declaration provides a stringFromValue; otherwise it
    // is left as it was.
    if (param.stringFromValue)
        label.setValueText (param.stringFromValue (paramManager.getValue (param.id), 1));
}

//==============================================================================
void QuendrilTwoHandleSlider::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The track starts 1 px in and is 2 px narrower than the component, clamped at zero.
    trackArea = { trackMargin, 0.0f, (float) juce::jmax (w - 2, 0), (float) juce::jmax (h, 0) };

    trackPath.clear();
    // The pill over the whole bounds is used only by hitTest.
    trackPath.addRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, (float) h / 2.0f); // closed

    // Travel is (w − 2) − 15 = w − 17, so 183 for a width of 200. A zero width keeps the previous
    // value, 250 before the first layout.
    if (w > 0)
        travel = trackArea.getWidth() - handleSize;

    updateNodes();
}

void QuendrilTwoHandleSlider::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The groove is empty at widths of 7.5 and below, and then it is not drawn.
    const juce::Rectangle<float> groove (grooveInset, (h - grooveHeight) / 2.0f, w - 2.0f * grooveInset, grooveHeight);

    if (! groove.isEmpty())
    {
        juce::Path outline;
        outline.addRoundedRectangle (groove, grooveCorner);
        g.setColour (findColour (ColourIds::TwoHandleSlider::groove, true));
        g.fillPath (outline);
        g.setColour (juce::Colour (grooveOutline));
        g.strokePath (outline, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    g.setColour (findColour (ColourIds::TwoHandleSlider::rangeBar, true));
    g.fillRoundedRectangle (rangeBar, 1.0f);
}

bool QuendrilTwoHandleSlider::hitTest (int x, int y)
{
    const juce::Point<float> point ((float) x, (float) y);
    auto nearest = point + juce::Point<float> (hitDistance + 1.0f, 0.0f); // an empty outline takes nothing
    trackPath.getNearestPoint (point, nearest);
    // The distance is taken to the outline. With a height of 30 or less, every point inside the
    // pill is within 15 px of it.
    return point.getDistanceFrom (nearest) <= hitDistance;
}

//==============================================================================
void QuendrilTwoHandleSlider::updateAlpha()
{
    // Set as soon as the enablement changes, so the very next frame (or snapshot) shows it.
    setAlpha (isEnabled() ? 1.0f : disabledAlpha);
}

void QuendrilTwoHandleSlider::enablementChanged()
{
    updateAlpha();
    repaint();
}

void QuendrilTwoHandleSlider::parentHierarchyChanged()
{
    // isEnabled also depends on the parents, and moving to a new parent sends no
    // enablementChanged, so the alpha is set again here.
    updateAlpha();
}

//==============================================================================
void QuendrilTwoHandleSlider::mouseEnter (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    lowerLabel->startHold();
    upperLabel->startHold();
    // Refreshes the value texts on the labels now holding.
    handleAsyncUpdate();
}

void QuendrilTwoHandleSlider::mouseExit (const juce::MouseEvent&)
{
    // Also while disabled: a slider switched off under the mouse must not leave its labels held.
    // Moving onto a handle exits the slider and enters the handle: the labels hold on.
    lowerLabel->endHold();
    upperLabel->endHold();
    handleAsyncUpdate();
}

QuendrilTwoHandleSlider::HandleIndex QuendrilTwoHandleSlider::handleOf (const juce::Component* component) const noexcept
{
    if (component == &upperHandle)
        return upper;
    if (component == &lowerHandle)
        return lower;
    return none;
}

void QuendrilTwoHandleSlider::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    // Presses on the slider itself return none.
    const auto grabbed = handleOf (event.eventComponent);
    if (grabbed == none)
        return; // the groove

    endGesture(); // a press that never saw its release
    activeHandle = grabbed;
    auto& handle = handleAt (grabbed);
    const auto withinHandle = event.getEventRelativeTo (&handle).getPosition();
    // The press's offset from the handle's centre. It is subtracted from the press position and
    // from every drag position alike.
    grabOffset = (withinHandle - juce::Point<int> (handle.getWidth() / 2, handle.getHeight() / 2)).toFloat();
    // The gesture opens before any value changes and stays open until endGesture.
    paramManager.beginChangeGesture (paramOf (grabbed).id);
    // Kept in the slider's coordinates, because the handle moves under the mouse and its own
    // coordinates would shift.
    lastDragPosition = event.getEventRelativeTo (this).position - grabOffset;
}

void QuendrilTwoHandleSlider::mouseDrag (const juce::MouseEvent& event)
{
    const auto position = event.getEventRelativeTo (this).position - grabOffset;
    // With travel 183, a drag of 18.3 px moves the value by 0.1; with shift held, 1000 px cover
    // the range and the same drag moves it by 0.0183.
    const auto span = event.mods.isShiftDown() ? fineTravel : travel;

    // With no travel (17 px wide or less) there is no track to drag along, and no ratio to take.
    if (activeHandle != none && isEnabled() && travel > 0.0f)
    {
        const auto& id = paramOf (activeHandle).id;
        // The current value is read anew on each event, so a change that arrives mid-drag is built
        // on rather than overwritten.
        const auto start = paramManager.getNormalizedValue (id);
        // The result is clamped to the range: a start of 0.95 plus a step of 0.1 gives 1.
        paramManager.setNormValue (id, juce::jlimit (0.0f, 1.0f, start + (position.x - lastDragPosition.x) / span));
    }

    // Updated even when nothing changed, so steps taken while disabled or with no travel are
    // dropped, not saved up.
    lastDragPosition = position;
}

void QuendrilTwoHandleSlider::mouseUp (const juce::MouseEvent&)
{
    endGesture();
    lastDragPosition = {};
}

void QuendrilTwoHandleSlider::endGesture()
{
    // Calling this with no active handle does nothing, so the extra calls from mouseDown and the
    // destructor are harmless.
    if (activeHandle != none)
        paramManager.endChangeGesture (paramOf (activeHandle).id);

    activeHandle = none;
}

void QuendrilTwoHandleSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    const auto clicked = handleOf (event.eventComponent);
    // Double-clicks on the groove change nothing.
    if (clicked != none)
        resetToDefault (paramOf (clicked));
}

void QuendrilTwoHandleSlider::resetToDefault (const ParamData& param)
{
    // The declaration's default is used only when the registry has no host parameter for this
    // identifier.
    auto value = paramManager.params.at (param.id).defaultValue;

    if (auto* hostParameter = paramManager.getParam (param.id))
        value = hostParameter->convertFrom0to1 (hostParameter->getDefaultValue());

    paramManager.setValue (param.id, value);
}
} // namespace quendril
