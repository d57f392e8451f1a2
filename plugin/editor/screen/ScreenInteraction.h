#pragma once

#include <juce_core/juce_core.h>

#include "plugin/editor/screen/ScreenGeometry.h"

namespace quell
{
// What the mouse is over on the de-esser screen.
enum class ScreenZone : int
{
    none = 0,
    from = 1,
    to = 2,
    threshold = 3
};

// Beads and edge strips first (the nearer edge wins when both are in reach, From on a tie); the threshold
// line only between the edges.
ScreenZone hitZone (const ScreenGeometry& geometry, juce::Point<float> p) noexcept;

// Each drag step applies the movement since the previous step, so Shift can change mid-drag. A drag across
// the whole plot width multiplies a frequency by 100, as the axis does.
float dragFromValue (float value, float movementPx, bool fine, const ScreenGeometry& geometry,
                     juce::Range<float> bounds) noexcept;
float dragToValue (float value, float movementPx, bool fine, const ScreenGeometry& geometry,
                   juce::Range<float> bounds) noexcept;
// The threshold is dragged in the scale its line is drawn in (the relative level under Relative detection);
// dragging down lowers it.
float dragThresholdValue (float value, float movementPx, bool fine, const ScreenGeometry& geometry,
                          juce::Range<float> bounds) noexcept;
// The "threshold" value a dragged line position stands for.
float thresholdParameterValue (float dragValue, bool relative, juce::Range<float> bounds) noexcept;

juce::String screenHelpText (ScreenZone zone, bool relative);
} // namespace quell
