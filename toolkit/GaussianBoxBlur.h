#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace quendril
{
/** A Gaussian blur of a single-channel image, approximated by three running box blurs per axis:
    the cost per pixel does not grow with the radius. Pixels outside the image count as empty. */
class GaussianBoxBlur
{
public:
    /** `sigma` is the Gaussian's standard deviation in pixels; 0 or less leaves images unchanged. */
    explicit GaussianBoxBlur (float sigma);

    /** How far, in pixels, the blur carries a pixel's ink: the margin an image needs around its shape. */
    int getReach() const noexcept;

    /** Blurs a SingleChannel image in place. `scratch` is reused between calls to save allocations. */
    void apply (juce::Image& image, std::vector<juce::uint8>& scratch) const;

private:
    std::array<int, 3> halfWidths {};
};
} // namespace quendril
