#pragma once

#include <juce_core/juce_core.h>

#include "plugin/editor/screen/ScreenGeometry.h"

namespace quell
{
// A dB number as the screen writes it: one decimal, 0.0 without a sign near zero, typographic minus.
juce::String screenDecibels (float db);

// "THRESH " or "THRESH REL " followed by the threshold in the scale its line is drawn in.
juce::String thresholdCaption (const ScreenGeometry& geometry);
} // namespace quell
