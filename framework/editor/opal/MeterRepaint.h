#pragma once

#include <juce_graphics/juce_graphics.h>

#include "framework/editor/opal/MeterBallistics.h"

namespace zell::opal
{
// The part of the output strip a display frame must repaint for the meter to show `after` where it
// showed `before`: each bar between its old and new top, each hold line at its old and new place, a
// lamp that lit or went out, the readout when the peak moved. Empty when nothing shown changed.
// Everything else on the strip stays as it was, so a running meter repaints a few small rectangles.
// Into `area`, whose storage is reused: a frame allocates nothing.
void meterChangedArea (juce::Rectangle<float> meterArea, juce::Rectangle<float> readoutArea,
                       const MeterBallistics& before, const MeterBallistics& after, juce::RectangleList<int>& area);
} // namespace zell::opal
