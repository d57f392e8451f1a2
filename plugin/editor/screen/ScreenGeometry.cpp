/*
 * Maps the band's frequencies and the threshold to logical pixels over the plot. Frequency runs
 * across on a log axis and the dB scale runs down linearly. The To edge is kept visibly right of
 * From, and the threshold line is held inside the plot.
 */
#include "plugin/editor/screen/ScreenGeometry.h"

#include <cmath>

#include "plugin/processor/dsp/detector/RelativeThreshold.h"
#include "plugin/processor/dsp/filters/BandRules.h"

namespace quell
{
juce::Rectangle<float> ScreenGeometry::plotAreaFor (float width, float height) noexcept
{
    // The plot starts at (22, 10) and is never less than 194 px tall, so a 300 px high screen
    // still gets a 194 px plot.
    return { 22.0f, 10.0f, width - 140.0f, std::max (height - 192.0f, 194.0f) };
}

float ScreenGeometry::xForFrequency (float hz) const noexcept
{
    // The axis spans a ratio of 100 between 200 Hz and 20 kHz, so 2000 Hz lands at exactly half
    // the plot width.
    return plotArea.getX() +
           plotArea.getWidth() * std::log (hz / minFrequency) / std::log (maxFrequency / minFrequency);
}

float ScreenGeometry::fromX() const noexcept
{
    return xForFrequency (fromHz);
}

float ScreenGeometry::shownToHz() const noexcept
{
    return std::max (toHz, lowestToFor (fromHz));
}

float ScreenGeometry::toEdgeX() const noexcept
{
    // Even when the frequencies would draw the To edge closer, it stays at least 4 px right of
    // From.
    return std::max (xForFrequency (shownToHz()), fromX() + 4.0f);
}

float ScreenGeometry::beadY() const noexcept
{
    return plotArea.getY() + 18.0f;
}

float ScreenGeometry::levelTop() const noexcept
{
    return maxDb;
}

float ScreenGeometry::levelBottom() const noexcept
{
    // For example, an analyzer range of 48 dB gives a bottom of -54 dB, while a range of 0 falls
    // back to minDb.
    return analyzerRange > 0.0f ? maxDb - analyzerRange : minDb;
}

float ScreenGeometry::dbPerPixel() const noexcept
{
    return (levelTop() - levelBottom()) / plotArea.getHeight();
}

float ScreenGeometry::shownThreshold() const noexcept
{
    return relative ? relativeThreshold (thresholdDb) : thresholdDb;
}

float ScreenGeometry::thresholdY() const noexcept
{
    const float top = levelTop();
    // The relative level (0 dB when the band carries the whole signal) is measured down from the top.
    const float t = relative ? relativeThreshold (thresholdDb) + top : thresholdDb;
    // With the scale at -6 to -72 dB and a 264 px plot, a threshold of -30 dB sits 24 × 264 / 66 =
    // 96 px below the top.
    const float y = plotArea.getY() + (top - t) * plotArea.getHeight() / (top - levelBottom());
    // The line is held 4 px inside the plot so it stays visible and grabbable at either extreme.
    return juce::jlimit (plotArea.getY() + 4.0f, plotArea.getBottom() - 4.0f, y);
}

float thresholdForRelativeLevel (float relativeDb) noexcept
{
    // The two pieces meet at -10, where both give -30. A relative level of 0 gives 0, and -5 gives
    // (5 × 3) - 30 = -15.
    return relativeDb <= -10.0f ? relativeDb - 20.0f : (relativeDb + 10.0f) * 3.0f - 30.0f;
}
} // namespace quell
