/*
 * Turns pointer positions and movements on the de-esser screen into zones, new parameter values
 * and help text. It reads the axes through ScreenGeometry, so hits and drags match what is drawn.
 * hitZone tests the band edges before the threshold line. The drag functions take the current
 * value and the pixel movement since the last step and return the clamped new value.
 * thresholdParameterValue turns a dragged line position back into the threshold parameter.
 */
#include "plugin/editor/screen/ScreenInteraction.h"

#include <cmath>

#include "plugin/processor/dsp/detector/RelativeThreshold.h"
#include "plugin/processor/dsp/filters/BandRules.h"

namespace quell
{
namespace
{
// These are hit radii in logical pixels: a circle around each bead, and strips beside each edge
// and the threshold line.
constexpr float beadReach = 13.0f;
constexpr float edgeReach = 6.0f;
constexpr float lineReach = 6.0f;
// Shift drags move at 0.15 of the normal speed.
constexpr float fineScale = 0.15f;

bool nearEdge (const ScreenGeometry& geometry, float x, juce::Point<float> p) noexcept
{
    const auto& plot = geometry.plotArea;
    // A point is near an edge when it is within the bead's circle, or within 6 px of the edge
    // horizontally anywhere over the plot's height.
    return p.getDistanceFrom ({ x, geometry.beadY() }) < beadReach ||
           (std::abs (p.x - x) < edgeReach && p.y >= plot.getY() && p.y <= plot.getBottom());
}

float scaledFrequency (float value, float movementPx, bool fine, float plotWidth) noexcept
{
    const float movement = movementPx * (fine ? fineScale : 1.0f);
    // Moving the full plot width multiplies the frequency by 100, half the width by 10, and
    // negative movement divides.
    return value * std::exp2 (movement * std::log2 (100.0f) / plotWidth);
}
} // namespace

ScreenZone hitZone (const ScreenGeometry& geometry, juce::Point<float> p) noexcept
{
    const float xFrom = geometry.fromX();
    const float xTo = geometry.toEdgeX();
    const bool nearFrom = nearEdge (geometry, xFrom, p);
    const bool nearTo = nearEdge (geometry, xTo, p);
    // When both edges are in reach, equal distances go to From.
    if (nearFrom && nearTo)
        return std::abs (p.x - xTo) < std::abs (p.x - xFrom) ? ScreenZone::to : ScreenZone::from;
    if (nearFrom)
        return ScreenZone::from;
    if (nearTo)
        return ScreenZone::to;
    // The threshold line only counts strictly between the two edges, so it never steals a hit near
    // them.
    if (p.x > xFrom && p.x < xTo && std::abs (p.y - geometry.thresholdY()) < lineReach)
        return ScreenZone::threshold;
    return ScreenZone::none;
}

float dragFromValue (float value, float movementPx, bool fine, const ScreenGeometry& geometry,
                     juce::Range<float> bounds) noexcept
{
    const float v = scaledFrequency (value, movementPx, fine, geometry.plotArea.getWidth());
    // The top limit follows the To edge but never drops below the bottom bound, so jlimit always
    // gets a low bound no greater than its high bound.
    const float hi = std::max (std::min (highestFromFor (geometry.toHz), bounds.getEnd()), bounds.getStart());
    return juce::jlimit (bounds.getStart(), hi, v);
}

float dragToValue (float value, float movementPx, bool fine, const ScreenGeometry& geometry,
                   juce::Range<float> bounds) noexcept
{
    const float v = scaledFrequency (value, movementPx, fine, geometry.plotArea.getWidth());
    // As in dragFromValue, the low limit is kept no greater than the top bound, so jlimit's range
    // stays ordered.
    const float lo = std::min (std::max (lowestToFor (geometry.fromHz), bounds.getStart()), bounds.getEnd());
    return juce::jlimit (lo, bounds.getEnd(), v);
}

float dragThresholdValue (float value, float movementPx, bool fine, const ScreenGeometry& geometry,
                          juce::Range<float> bounds) noexcept
{
    // Positive movement (downwards) lowers the value. At 0.25 dB per pixel, 20 px down takes off 5
    // dB, or 0.75 dB with Shift.
    const float v = value - movementPx * geometry.dbPerPixel() * (fine ? fineScale : 1.0f);
    if (geometry.relative)
        return juce::jlimit (relativeThreshold (bounds.getStart()), 0.0f, v);
    return juce::jlimit (bounds.getStart(), bounds.getEnd(), v);
}

float thresholdParameterValue (float dragValue, bool relative, juce::Range<float> bounds) noexcept
{
    // The result is clamped again, since the converted value can fall outside the parameter's
    // range.
    const float t = relative ? thresholdForRelativeLevel (dragValue) : dragValue;
    return juce::jlimit (bounds.getStart(), bounds.getEnd(), t);
}

juce::String screenHelpText (ScreenZone zone, bool relative)
{
    switch (zone)
    {
        case ScreenZone::from:
            return "From: the band's lower edge. Drag the S bead or the edge, Shift = fine, double-click = default";
        case ScreenZone::to:
            return "To: the band's upper edge (far right = open upwards). Drag the bead or the edge, Shift = fine, "
                   "double-click = default";
        case ScreenZone::threshold:
            return relative ? "Threshold (Relative): the dashed line is the ratio of the highs to the whole signal, "
                              "in dB below the top of the screen. Drag it, wheel = 1 dB, double-click = default"
                            : "Threshold: drag the dashed line, wheel anywhere on the screen = 1 dB, Shift = fine, "
                              "double-click = default";
        case ScreenZone::none:
            break;
    }
    // This text covers ScreenZone::none and any value outside the enum.
    return "Sibilance is detected between the two edges. Wheel: threshold. Hover: peaks";
}
} // namespace quell
