#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quell
{
// Where the de-esser screen draws its band and threshold: frequencies on the analyzer's logarithmic axis
// over the plot, levels on its dB scale. Plain numbers in, logical pixels out, so the screen's placement
// and its dragging share one reading of the axes.
struct ScreenGeometry
{
    juce::Rectangle<float> plotArea;
    float minFrequency = 200.0f, maxFrequency = 20000.0f;
    float minDb = -72.0f, maxDb = -6.0f;
    float analyzerRange = 0.0f; // the analyzer's displayed span in dB; 0 means down to minDb
    float fromHz = 5500.0f, toHz = 20000.0f, thresholdDb = -30.0f;
    bool relative = false;

    // The plot inside a screen of the given size: it leaves room for the meter strip at the right and
    // the control plate below.
    static juce::Rectangle<float> plotAreaFor (float width, float height) noexcept;

    float xForFrequency (float hz) const noexcept;
    float fromX() const noexcept;
    // The To edge is never shown below 1.2 times From, nor closer than 4 px to it.
    float shownToHz() const noexcept;
    float toEdgeX() const noexcept;
    float beadY() const noexcept;

    // The level scale the threshold line is drawn on, top and bottom in dB.
    float levelTop() const noexcept;
    float levelBottom() const noexcept;
    float dbPerPixel() const noexcept;
    // The threshold in the scale it is drawn in: the relative level under Relative detection.
    float shownThreshold() const noexcept;
    float thresholdY() const noexcept;
};

// The inverse of relativeThreshold: the "threshold" value that stands for a relative level.
float thresholdForRelativeLevel (float relativeDb) noexcept;
} // namespace quell
