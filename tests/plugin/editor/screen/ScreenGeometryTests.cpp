/*
 * Checks the screen's geometry at the 820 × 476 design size. It covers the plot's placement, the
 * logarithmic frequency axis from 200 Hz to 20 kHz across 680 px, where To is drawn, and the
 * threshold line's height on the absolute and relative level scales. It also checks that the
 * relative level maps back to the threshold over the parameter's whole range.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "plugin/editor/screen/ScreenGeometry.h"
#include "plugin/processor/QuellProcessor.h"
#include "plugin/processor/dsp/detector/RelativeThreshold.h"
#include "plugin/processor/parameters/ParameterIds.h"

namespace
{
using quell::ScreenGeometry;

// The screen at the editor's design size: the body is 820 x 476.
ScreenGeometry designGeometry()
{
    ScreenGeometry geometry;
    geometry.plotArea = ScreenGeometry::plotAreaFor (820.0f, 476.0f);
    return geometry;
}

TEST (ScreenGeometry, PlotLeavesRoomForTheStripAndThePlateAndKeepsAMinimumHeight)
{
    EXPECT_EQ (ScreenGeometry::plotAreaFor (820.0f, 476.0f), juce::Rectangle<float> (22.0f, 10.0f, 680.0f, 284.0f));
    // With a 300 px body, the plot keeps a height of 194 px, more than the 192 px margin of the
    // taller case would leave (300 − 192 = 108).
    EXPECT_EQ (ScreenGeometry::plotAreaFor (820.0f, 300.0f), juce::Rectangle<float> (22.0f, 10.0f, 680.0f, 194.0f));
}

TEST (ScreenGeometry, FrequenciesLieOnTheAnalyzersLogarithmicAxis)
{
    auto geometry = designGeometry();
    struct Case
    {
        float hz, x;
    };
    // Each decade is 340 px: 200 Hz at the left edge 22, 2 kHz at 362, 20 kHz at the right edge
    // 702.
    for (auto c : { Case{ 200.0f, 22.0f }, Case{ 2000.0f, 362.0f }, Case{ 20000.0f, 702.0f } })
    {
        SCOPED_TRACE (c.hz);
        EXPECT_NEAR (geometry.xForFrequency (c.hz), c.x, 1.0e-3f);
    }
    geometry.fromHz = 2000.0f;
    EXPECT_NEAR (geometry.fromX(), 362.0f, 1.0e-3f);
    // The bead row is 18 px below the plot's top at 10.
    EXPECT_NEAR (geometry.beadY(), 28.0f, 1.0e-6f);
}

TEST (ScreenGeometry, ToIsDrawnAtLeastAFifthAboveFromAndFourPixelsRightOfIt)
{
    auto geometry = designGeometry();
    geometry.fromHz = 5000.0f;
    geometry.toHz = 4000.0f;
    // To below From is drawn at From × 1.2.
    EXPECT_FLOAT_EQ (geometry.shownToHz(), 6000.0f);
    EXPECT_NEAR (geometry.toEdgeX(), geometry.xForFrequency (6000.0f), 1.0e-3f);

    geometry.toHz = 12000.0f;
    EXPECT_NEAR (geometry.toEdgeX(), geometry.xForFrequency (12000.0f), 1.0e-3f);

    // On a plot too narrow for the fifth to span 4 px, the 4 px rule holds.
    geometry.plotArea = { 0.0f, 0.0f, 60.0f, 200.0f };
    geometry.toHz = 4000.0f;
    // On a 60 px plot, a factor of 1.2 spans only 60 × log10(1.2) / 2, about 2.4 px, so the 4 px
    // minimum decides where To is drawn.
    EXPECT_NEAR (geometry.toEdgeX() - geometry.fromX(), 4.0f, 1.0e-4f);
}

TEST (ScreenGeometry, ThresholdLineInAbsoluteAndRelativeDetection)
{
    struct Case
    {
        float thresholdDb;
        bool relative;
        float analyzerRange, y;
    };
    // With range 0, the level scale is 66 dB from −6 dB at the top; a nonzero range keeps the −6
    // dB top and sets the span, so with 60, −36 dB lies 30 of the 60 dB down.
    const Case cases[] = {
        { -30.0f, true, 0.0f, 10.0f + 10.0f * 284.0f / 66.0f },   // relative -10: 10 dB below the top
        { -60.0f, false, 0.0f, 10.0f + 54.0f * 284.0f / 66.0f },  // about 242.4
        { 0.0f, false, 0.0f, 14.0f },                             // above the plot's top: held 4 px inside
        { -72.0f + 0.0f, false, 0.0f, 294.0f - 4.0f },            // at the bottom: held 4 px inside
        { -36.0f, false, 60.0f, 10.0f + 30.0f * 284.0f / 60.0f }, // the analyzer shows -66 .. -6 dB
        { 0.0f, true, 0.0f, 14.0f },                              // relative 0 is the top
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.thresholdDb) + (c.relative ? " dB relative" : " dB absolute") + ", range " +
                      juce::String (c.analyzerRange));
        auto geometry = designGeometry();
        geometry.thresholdDb = c.thresholdDb;
        geometry.relative = c.relative;
        geometry.analyzerRange = c.analyzerRange;
        EXPECT_NEAR (geometry.thresholdY(), c.y, 1.0e-3f);
    }
}

TEST (ScreenGeometry, RelativeLevelMapsBackToTheThresholdOverTheWholeRange)
{
    quell::QuellProcessor processor;
    const auto range = processor.apvts.getParameter (quell::ids::threshold)->getNormalisableRange();
    // Steps of 0.5 are exact in binary, so the running sum does not drift off the grid.
    for (float t = range.start; t <= range.end; t += 0.5f)
    {
        SCOPED_TRACE (t);
        EXPECT_NEAR (quell::thresholdForRelativeLevel (quell::relativeThreshold (t)), t, 1.0e-4f);
    }
    EXPECT_FLOAT_EQ (quell::thresholdForRelativeLevel (0.0f), 0.0f);
    // Above relative −10 the threshold is three times the level (−10 gives −30); below it, the
    // threshold is the level minus 20 (−40 gives −60).
    EXPECT_FLOAT_EQ (quell::thresholdForRelativeLevel (-10.0f), -30.0f);
    EXPECT_FLOAT_EQ (quell::thresholdForRelativeLevel (-40.0f), -60.0f);
}
} // namespace
