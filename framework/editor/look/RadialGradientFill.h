#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zell
{
// Fills area with a radial gradient, the same bytes as a juce::Graphics on target given transform (a
// scale and a translation, from area's coordinates to target's pixels), reduceClipRegion (clip),
// setGradientFill (gradient) and fillRect (area). JUCE works out every pixel's colour one at a time
// through its edge table; here the pixels the area and the clip cover whole take theirs two at a time,
// and JUCE draws only the partly covered ones along the edges. JUCE draws the whole of a turned
// transform, a linear gradient or a target that is not an RGB image.
void fillRadialGradientRect (juce::Image& target, const juce::AffineTransform& transform, juce::Rectangle<int> clip,
                             const juce::ColourGradient& gradient, juce::Rectangle<float> area);
} // namespace zell
