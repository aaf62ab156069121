/*
 * Lists every ranged host parameter as one Row: a combo box for choice parameters, a toggle for
 * bool ones and a horizontal slider for the rest, each bound by a JUCE attachment. The rows sit in
 * a content component inside a viewport that scrolls vertically only. The resized method lays them
 * out one per 28-pixel line.
 */
#include "editor/ParameterListView.h"

namespace
{
constexpr int rowHeight = 28;
constexpr int labelWidth = 260;
}

struct ParameterListView::Row
{
    explicit Row (juce::RangedAudioParameter& p)
    {
        // Names longer than 64 characters are cut to that length.
        label.setText (p.getName (64), juce::dontSendNotification);

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&p))
        {
            // Item IDs start at 1 because a JUCE ComboBox keeps 0 for no selection.
            combo.addItemList (choice->choices, 1);
            comboAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (p, combo);
            control = &combo;
        }
        else if (dynamic_cast<juce::AudioParameterBool*> (&p) != nullptr)
        {
            buttonAttachment = std::make_unique<juce::ButtonParameterAttachment> (p, toggle);
            control = &toggle;
        }
        else
        {
            slider.setSliderStyle (juce::Slider::LinearHorizontal);
            slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 110, rowHeight - 6);
            sliderAttachment = std::make_unique<juce::SliderParameterAttachment> (p, slider);
            control = &slider;
        }
    }

    juce::Label label;
    juce::Slider slider;
    juce::ComboBox combo;
    juce::ToggleButton toggle;
    // Points at whichever of the three controls the parameter's type chose; the other two are
    // never added to the content.
    juce::Component* control = nullptr;
    // Declared after the controls, so each attachment detaches before its control goes.
    std::unique_ptr<juce::SliderParameterAttachment> sliderAttachment;
    std::unique_ptr<juce::ComboBoxParameterAttachment> comboAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> buttonAttachment;
};

ParameterListView::ParameterListView (juce::AudioProcessor& processor)
{
    // Parameters that are not RangedAudioParameter get no row.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            auto row = std::make_unique<Row> (*ranged);
            content.addAndMakeVisible (row->label);
            content.addAndMakeVisible (row->control);
            rows.push_back (std::move (row));
        }

    // Passing false means the viewport does not delete the content, which is a member here.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);
}

ParameterListView::~ParameterListView() = default;

void ParameterListView::resized()
{
    viewport.setBounds (getLocalBounds());
    // Takes off the scrollbar's thickness so rows never sit under the vertical bar, but never goes
    // below 400; a 600-wide view with an 8-pixel bar gives 592.
    const auto width = juce::jmax (400, getWidth() - viewport.getScrollBarThickness());
    content.setSize (width, (int) rows.size() * rowHeight);

    int y = 0;
    for (auto& row : rows)
    {
        row->label.setBounds (8, y, labelWidth, rowHeight);
        // Each control starts 16 pixels right of the label column at 276 and stops 16 pixels short
        // of the right edge.
        row->control->setBounds (labelWidth + 16, y + 2, width - labelWidth - 32, rowHeight - 4);
        y += rowHeight;
    }
}
