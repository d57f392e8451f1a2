#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zell
{
// The header bar's line icons, each on a 24 x 24 grid.
namespace icons
{
juce::Path previous();
juce::Path next();
juce::Path save();
juce::Path undo();
juce::Path redo();
juce::Path copy();
juce::Path settings();
// The settings icon with two sliders instead of three, for sizes where three run together.
juce::Path settingsCompact();
juce::Path chevron();
} // namespace icons
} // namespace zell
