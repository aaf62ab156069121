#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace resources
{
/** One file the generator writes: where it goes below resources/, its name (which
    juce_add_binary_data turns into the symbol: "round_button.png" becomes round_button_png)
    and the function that draws it. */
struct GeneratedResource
{
    juce::String folder;
    juce::String fileName;
    std::function<juce::MemoryBlock()> make;
};

using ResourceList = std::vector<GeneratedResource>;
} // namespace resources
