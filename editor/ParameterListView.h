#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** Every host parameter as a labelled control in a scrolling list: the interface until the
    designed panels exist. Controls are bound through JUCE's parameter attachments, which remove
    themselves from their parameter before anything of theirs is destroyed, so a host automating
    on another thread can never call into a half-destroyed control. */
class ParameterListView : public juce::Component
{
public:
    explicit ParameterListView (juce::AudioProcessor& processor);
    ~ParameterListView() override;

    void resized() override;

private:
    struct Row;
    juce::Viewport viewport;
    juce::Component content;
    std::vector<std::unique_ptr<Row>> rows;
};
