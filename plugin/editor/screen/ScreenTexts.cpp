/*
 * Formats dB numbers and the threshold caption the de-esser screen writes.
 */
#include "plugin/editor/screen/ScreenTexts.h"

#include <cmath>

#include "framework/editor/look/ScreenDrawing.h"

namespace quell
{
juce::String screenDecibels (float db)
{
    // Values within 0.05 of zero print as 0.0, so -0.04 shows no minus sign.
    return zell::withTypographicMinus (juce::String (std::abs (db) < 0.05f ? 0.0f : db, 1));
}

juce::String thresholdCaption (const ScreenGeometry& geometry)
{
    return (geometry.relative ? "THRESH REL " : "THRESH ") + screenDecibels (geometry.shownThreshold());
}
} // namespace quell
