#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace guitest
{
/** Records every repaint a component asks for, its own and its children's, in the component's
    coordinates. It stands in as the component's cached image, which JUCE tells of each repaint
    request before passing it on, and paints the component as usual. The component owns it and
    must be visible for its repaints to count. */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    static RepaintRecorder& installOn (juce::Component& component)
    {
        auto* recorder = new RepaintRecorder (component);
        component.setCachedComponentImage (recorder);
        return *recorder;
    }

    void paint (juce::Graphics& g) override { component.paintEntireComponent (g, false); }
    bool invalidateAll() override
    {
        areas.push_back (component.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    /** Every area asked for since the last clear, in order. */
    std::vector<juce::Rectangle<int>> areas;

    juce::Rectangle<int> unionOfAreas() const
    {
        juce::Rectangle<int> all;
        for (const auto& area : areas)
            all = all.isEmpty() ? area : all.getUnion (area);
        return all;
    }

    /** The component as a window shows it at `scale`, on opaque black: painted whole, or, given
        the image it showed before, painted again only where repaints were asked for. */
    juce::Image show (float scale) const { return showOver ({}, scale); }
    juce::Image showOver (const juce::Image& before, float scale) const
    {
        auto image = before.isValid() ? before.createCopy()
                                      : juce::Image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                                                     juce::roundToInt ((float) component.getHeight() * scale), true);
        const auto paintWithin = [&] (juce::Rectangle<int> area)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (area);
            g.fillAll (juce::Colours::black);
            component.paintEntireComponent (g, false);
        };
        if (before.isValid())
            for (const auto& area : areas)
                paintWithin (area);
        else
            paintWithin (component.getLocalBounds());
        return image;
    }

private:
    explicit RepaintRecorder (juce::Component& c) : component (c) {}

    juce::Component& component;
};
} // namespace guitest
