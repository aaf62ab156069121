#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/parameters/ParameterManager.h"
#include "framework/attachments/ParameterManagerAttachment.h"
#include "toolkit/Handle.h"
#include "toolkit/ParamAttachedLabel.h"

namespace quendril
{
/** Two parameters that bound a range, such as a filter band's low and high edge, on one
    horizontal track: a dark groove, a round handle for each (the lower parameter's normalised
    value places the left one, the upper's the right one) and a bar between the handle centres.

    Dragging a handle sideways changes its parameter by the distance moved (the track's travel
    for the whole range, 1000 px with shift held), inside one change gesture; a double-click on a
    handle sets its parameter's default. While the mouse is over the slider its two labels show
    the parameters' value texts. The slider neither orders nor separates the handles: the
    registry's link between the two parameters does, on the audio thread, and the handles follow
    whatever values the parameters take.

    Changes from any thread reach it through the registry: on the message thread at once,
    from other threads at the next poll, which reads both current values. A disabled slider is
    drawn at half alpha and changes nothing. Colours: ColourIds::TwoHandleSlider, looked up with
    inheritance. Message thread only. */
class QuendrilTwoHandleSlider : public juce::Component
{
public:
    using ParamData = ParameterManager::ParamData;

    /** The declarations must outlive the slider; the labels too, though they need not be built
        yet (only their addresses are kept until the first layout). Undeclared identifiers throw
        std::out_of_range and leave nothing registered. */
    QuendrilTwoHandleSlider (const juce::String& name, const ParamData& lowerParam, ParamAttachedLabel& lowerLabel,
                             const ParamData& upperParam, ParamAttachedLabel& upperLabel,
                             ParameterManager& paramManager);
    ~QuendrilTwoHandleSlider() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    /** Takes points within 15 px of the track's pill outline; others go to what lies behind. */
    bool hitTest (int x, int y) override;
    void enablementChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Places both handles and the range bar from the parameters' current values and hands
        their value texts to the labels. */
    void updateNodes();

    /** Pixels of drag for the whole range: the width less 17 once laid out, 250 before. */
    float getTravel() const noexcept { return travel; }
    juce::Rectangle<float> getRangeBar() const noexcept { return rangeBar; }
    Handle& getLowerHandle() noexcept { return lowerHandle; }
    Handle& getUpperHandle() noexcept { return upperHandle; }

private:
    enum HandleIndex { lower = 0, upper = 1, none = 2 };

    void handleAsyncUpdate();
    void updateAlpha();
    void placeHandle (Handle& handle, const ParamData& param, ParamAttachedLabel& label);
    void resetToDefault (const ParamData& param);
    HandleIndex handleOf (const juce::Component* component) const noexcept;
    const ParamData& paramOf (int index) const noexcept { return index == upper ? upperParam : lowerParam; }
    Handle& handleAt (int index) noexcept { return index == upper ? upperHandle : lowerHandle; }
    void endGesture();

    ParameterManager& paramManager;
    const ParamData& lowerParam;
    const ParamData& upperParam;
    float travel = 250.0f;
    float fineTravel = 1000.0f;
    juce::Point<float> lastDragPosition;
    juce::Path trackPath;
    juce::Rectangle<float> rangeBar;
    juce::Rectangle<float> trackArea;
    ParamAttachedLabel* lowerLabel;
    ParamAttachedLabel* upperLabel;
    juce::Point<float> grabOffset;
    int activeHandle = none;
    Handle lowerHandle;
    Handle upperHandle;
    // Last, so they stop listening before anything they update goes.
    ParameterManagerAttachment lowerListener;
    ParameterManagerAttachment upperListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilTwoHandleSlider)
};
} // namespace quendril
