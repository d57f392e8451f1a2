#pragma once

#include <juce_graphics/juce_graphics.h>

#include "framework/editor/look/opal/Finish.h"

namespace zell::opal
{
// The plate drawn in plate units of 0.8 logical pixels: a plate of w x h logical pixels is
// w / 0.8 by h / 0.8 units, and one unit covers 0.8 x scale device pixels.
constexpr float plateUnit = 0.8f;
// Logical pixels around the plate's face that hold its shadow.
constexpr int plateShadowMargin = 32;

// The whole plate with its shadow margin, (width + 64) x (height + 64) logical pixels at scale
// device pixels each. lightSpot is in logical pixels, chamfer in plate units.
juce::Image renderPlate (int width, int height, float scale, int finish, int seed, juce::Point<float> lightSpot,
                         float chamfer);

// A rectangle with its corners cut at 45 degrees by c.
juce::Path chamferedRect (juce::Rectangle<float> r, float c);

// A hex-socket screw in plate units; index turns the socket so no two screws of a plate match.
void drawScrew (juce::Graphics& g, juce::Point<float> centre, int index, const FinishColours& colours);
} // namespace zell::opal
