#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zell::opal
{
// A pearl key cap with its icon in the rectangle r; a lit key sits pressed in, darker, with a lighter
// shadow. hover 0..1 brightens the face a little.
void paintKeyCap (juce::Graphics& g, juce::Rectangle<float> r, const juce::Path& icon, bool on, float hover);
} // namespace zell::opal
