#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quendril
{
/** Shows a vector drawing with its black drawn white, fitted into the square centred on the
    component (so it reaches past the shorter side), or with `showCaption` set, into the left half
    with the caption beside it. The owner assigns the members directly. */
class QuendrilLogoComponent : public juce::Component
{
public:
    QuendrilLogoComponent();

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::String caption;
    /** Never changed by painting: a recoloured copy is drawn. None at first: nothing is drawn. */
    std::unique_ptr<juce::Drawable> drawable;
    /** 0 draws the drawing alone; any other value draws it with the caption. */
    int showCaption = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendrilLogoComponent)
};
} // namespace quendril
