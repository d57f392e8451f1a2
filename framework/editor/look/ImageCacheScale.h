#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell
{
// The pixel scale at which component renders a cached image: the context's scale clamped to
// minScale ... maxScale, held fixed while the enclosing editor is being resized so that the cache
// is not rebuilt on every step of the drag. A component outside an editor gets the clamped scale.
float imageCacheScale (juce::Graphics& g, const juce::Component& component, float minScale, float maxScale);
} // namespace zell
