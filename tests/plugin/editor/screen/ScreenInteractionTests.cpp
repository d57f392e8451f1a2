/*
 * Tests the screen's input logic away from any component. hitZone chooses the bead, edge or
 * threshold line under a point. dragFromValue, dragToValue and dragThresholdValue turn a pixel
 * movement into a clamped parameter value, using the design-size geometry and the real parameter
 * ranges. thresholdParameterValue maps the dragged line back to a threshold. The wheel helper
 * takes whole notches, carries the fraction and drops it when the direction turns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/editor/controls/KnobGestures.h"
#include "plugin/editor/screen/ScreenInteraction.h"
#include "plugin/processor/QuellProcessor.h"
#include "plugin/processor/parameters/ParameterIds.h"

namespace
{
using quell::ScreenGeometry;
using quell::ScreenZone;

ScreenGeometry designGeometry()
{
    ScreenGeometry geometry;
    geometry.plotArea = ScreenGeometry::plotAreaFor (820.0f, 476.0f);
    return geometry;
}

// Zones are compared as names, so a failing expectation prints a readable zone.
const char* zoneName (ScreenZone zone)
{
    switch (zone)
    {
        case ScreenZone::from:
            return "from";
        case ScreenZone::to:
            return "to";
        case ScreenZone::threshold:
            return "threshold";
        case ScreenZone::none:
            break;
    }
    // Anything not handled by a case, including values outside the enum, reads as none.
    return "none";
}

// The real parameter ranges the screen clamps to.
class ScreenDrag : public ::testing::Test
{
protected:
    // Reads the bounds from the processor's own parameters, so the tests clamp exactly as the
    // screen does.
    juce::Range<float> rangeOf (const juce::String& id)
    {
        const auto r = processor.apvts.getParameter (id)->getNormalisableRange();
        return { r.start, r.end };
    }

    quell::QuellProcessor processor;
    ScreenGeometry geometry = designGeometry();
};

TEST (ScreenHitZone, BeadsEdgesAndTheLineOnlyInsideTheBand)
{
    auto geometry = designGeometry();
    geometry.fromHz = 2000.0f; // x = 362
    geometry.toHz = 8000.0f;
    // In absolute detection, −30 dB is 24 dB below the −6 dB top, at about y 113.3.
    geometry.thresholdDb = -30.0f; // absolute: y = 10 + 24 * 284 / 66
    const float xFrom = geometry.fromX(), xTo = geometry.toEdgeX(), e = geometry.beadY();
    const float yLine = geometry.thresholdY();
    struct Case
    {
        const char* what;
        juce::Point<float> p;
        ScreenZone zone;
    };
    // From these cases: the bead reaches 12 px sideways but not 14, the edge lines reach 5 px but
    // not 7, and nothing reaches below the plot; the threshold line reaches 5 px but not 6, and
    // only between From and To.
    const Case cases[] = {
        { "on the S bead", { xFrom, e }, ScreenZone::from },
        { "12 px beside the S bead, level with it", { xFrom - 12.0f, e }, ScreenZone::from },
        { "14 px beside the S bead", { xFrom - 14.0f, e }, ScreenZone::none },
        { "5 px beside the From line low on the plot", { xFrom + 5.0f, 250.0f }, ScreenZone::from },
        { "7 px beside the From line", { xFrom - 7.0f, 250.0f }, ScreenZone::none },
        { "on the From line below the plot", { xFrom, geometry.plotArea.getBottom() + 1.0f }, ScreenZone::none },
        { "on the second bead", { xTo, e }, ScreenZone::to },
        { "on the To line", { xTo - 3.0f, 200.0f }, ScreenZone::to },
        { "on the threshold line inside the band", { (xFrom + xTo) * 0.5f, yLine + 5.0f }, ScreenZone::threshold },
        { "6 px off the line", { (xFrom + xTo) * 0.5f, yLine - 6.0f }, ScreenZone::none },
        { "the line's height, left of From", { xFrom - 30.0f, yLine }, ScreenZone::none },
        { "the line's height, right of To", { xTo + 30.0f, yLine }, ScreenZone::none },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_STREQ (zoneName (quell::hitZone (geometry, c.p)), zoneName (c.zone));
    }
}

TEST (ScreenHitZone, WhenBothEdgesAreInReachTheNearerOneWinsAndATieGoesToFrom)
{
    // A plot narrow enough that From and To can be drawn 8 px apart.
    ScreenGeometry geometry;
    geometry.plotArea = { 0.0f, 10.0f, 150.0f, 284.0f };
    geometry.fromHz = 2000.0f;
    // Over a 150 px plot the axis spans a factor of 100, so 100^(8/150) places To 8 px right of
    // From.
    geometry.toHz = geometry.fromHz * std::pow (100.0f, 8.0f / 150.0f);
    const float xFrom = geometry.fromX();
    ASSERT_NEAR (geometry.toEdgeX() - xFrom, 8.0f, 1.0e-3f);
    struct Case
    {
        float dx;
        ScreenZone zone;
    };
    // 3 px from From is nearer From, 5 px is nearer To, and 4 px is a tie that goes to From.
    for (auto c : { Case{ 3.0f, ScreenZone::from }, Case{ 5.0f, ScreenZone::to }, Case{ 4.0f, ScreenZone::from } })
    {
        SCOPED_TRACE (c.dx);
        EXPECT_STREQ (zoneName (quell::hitZone (geometry, { xFrom + c.dx, 150.0f })), zoneName (c.zone));
    }
}

TEST_F (ScreenDrag, FromMovesByTheAxisScaleWithShiftFine)
{
    const auto bounds = rangeOf (quell::ids::frequency);
    geometry.toHz = 20000.0f;
    // A tenth of the plot width is a tenth of the axis' factor of 100.
    EXPECT_NEAR (quell::dragFromValue (3000.0f, 68.0f, false, geometry, bounds) / 3000.0f, std::pow (100.0f, 0.1f),
                 1.0e-4f);
    // Shift scales the movement by 0.15: 68 px becomes 10.2 px, a factor of 100^0.015.
    EXPECT_NEAR (quell::dragFromValue (3000.0f, 68.0f, true, geometry, bounds) / 3000.0f, std::pow (100.0f, 0.015f),
                 1.0e-4f);
    EXPECT_NEAR (quell::dragFromValue (5000.0f, -68.0f, false, geometry, bounds) / 5000.0f,
                 1.0f / std::pow (100.0f, 0.1f), 1.0e-4f);
}

TEST_F (ScreenDrag, FromStopsAFifthBelowToAndAtItsRange)
{
    const auto bounds = rangeOf (quell::ids::frequency);
    struct Case
    {
        float toHz, movement, expected;
    };
    // The frequency parameter evidently runs from 2000 to 16000 Hz: with To at 20000, the 16666 Hz
    // limit of To / 1.2 lies beyond the end, so the end stops the drag.
    const Case cases[] = {
        { 12000.0f, 600.0f, 10000.0f }, // To / 1.2
        { 20000.0f, 600.0f, 16000.0f }, // the parameter's end comes first
        { 20000.0f, -600.0f, 2000.0f }, // the parameter's start
        { 2100.0f, 10.0f, 2000.0f },    // To / 1.2 below the start: held at the start
    };
    for (auto c : cases)
    {
        SCOPED_TRACE (juce::String ("To ") + juce::String (c.toHz) + " Hz, " + juce::String (c.movement) + " px");
        geometry.toHz = c.toHz;
        EXPECT_NEAR (quell::dragFromValue (5000.0f, c.movement, false, geometry, bounds), c.expected, 0.01f);
    }
}

TEST_F (ScreenDrag, ToStopsAFifthAboveFromAndAtItsRange)
{
    const auto bounds = rangeOf (quell::ids::frequencyHigh);
    struct Case
    {
        float fromHz, start, movement, expected;
    };
    // With From at 2000, 1.2 × From is 2400, below the parameter's start of 3000, so the start
    // stops the drag first.
    const Case cases[] = {
        { 5000.0f, 12000.0f, -600.0f, 6000.0f }, // 1.2 x From
        { 2000.0f, 12000.0f, -600.0f, 3000.0f }, // the parameter's start comes first
        { 5000.0f, 12000.0f, 600.0f, 20000.0f }, // the end: the open band
        { 16000.0f, 19500.0f, 10.0f, 20000.0f }, // 1.2 x From above the end: held at the end
    };
    for (auto c : cases)
    {
        SCOPED_TRACE (juce::String ("From ") + juce::String (c.fromHz) + " Hz, " + juce::String (c.movement) + " px");
        geometry.fromHz = c.fromHz;
        EXPECT_NEAR (quell::dragToValue (c.start, c.movement, false, geometry, bounds), c.expected, 0.01f);
    }
    geometry.fromHz = 5000.0f;
    EXPECT_NEAR (quell::dragToValue (10000.0f, 68.0f, true, geometry, bounds) / 10000.0f, std::pow (100.0f, 0.015f),
                 1.0e-4f);
}

TEST_F (ScreenDrag, ThresholdFollowsTheLevelScaleDownwardsAndShiftIsFine)
{
    const auto bounds = rangeOf (quell::ids::threshold);
    // On the default 66 dB scale, each pixel is 66 / 284, about 0.232 dB.
    const float dbPerPixel = 66.0f / 284.0f;
    EXPECT_NEAR (quell::dragThresholdValue (-30.0f, 10.0f, false, geometry, bounds), -30.0f - 10.0f * dbPerPixel,
                 1.0e-4f);
    // An upward movement of 10 px with Shift counts as 1.5 px, raising the threshold by about 0.35
    // dB.
    EXPECT_NEAR (quell::dragThresholdValue (-30.0f, -10.0f, true, geometry, bounds), -30.0f + 1.5f * dbPerPixel,
                 1.0e-4f);
    EXPECT_FLOAT_EQ (quell::dragThresholdValue (-30.0f, -1000.0f, false, geometry, bounds), 0.0f);
    // Large movements clamp to the parameter's 0 and −60 dB ends.
    EXPECT_FLOAT_EQ (quell::dragThresholdValue (-30.0f, 1000.0f, false, geometry, bounds), -60.0f);

    // With a 30 dB span over the same 284 px, each pixel is worth less than half as many dB as on
    // the 66 dB scale.
    geometry.analyzerRange = 30.0f; // a 30 dB display: the same pixels move further up there
    EXPECT_NEAR (quell::dragThresholdValue (-30.0f, 10.0f, false, geometry, bounds), -30.0f - 10.0f * 30.0f / 284.0f,
                 1.0e-4f);
    // In absolute detection, the line's value is the threshold itself.
    EXPECT_FLOAT_EQ (quell::thresholdParameterValue (-42.5f, false, bounds), -42.5f);
}

TEST_F (ScreenDrag, RelativeLineIsDraggedInTheRelativeScaleAndSetsTheInverseThreshold)
{
    const auto bounds = rangeOf (quell::ids::threshold);
    geometry.relative = true;
    struct Case
    {
        float movement, line, threshold;
    };
    // From the default (relative -10 dB, the threshold -30 dB).
    const Case cases[] = {
        { -1000.0f, 0.0f, 0.0f }, // to the top
        { 0.0f, -10.0f, -30.0f },
        { 1000.0f, -40.0f, -60.0f },                // the relative scale ends at -40
        { 20.0f * 284.0f / 66.0f, -30.0f, -50.0f }, // 20 dB down on the screen
        { -5.0f * 284.0f / 66.0f, -5.0f, -15.0f },  // above -10 the slope is a third
    };
    for (auto c : cases)
    {
        SCOPED_TRACE (c.movement);
        // The drag starts from relative −10 and moves on the relative scale, so 20 dB down reaches
        // −30, which maps to a −50 dB threshold.
        const float line = quell::dragThresholdValue (-10.0f, c.movement, false, geometry, bounds);
        EXPECT_NEAR (line, c.line, 1.0e-3f);
        EXPECT_NEAR (quell::thresholdParameterValue (line, true, bounds), c.threshold, 1.0e-3f);
    }
}

TEST (ScreenWheel, WholeStepsCarryTheirFractionAndTurningBackDropsIt)
{
    const float notch = zell::wheelNotchDelta;
    float remainder = 0.0f;
    // The remainder is kept in notches: one whole notch is taken, and nothing is left over.
    EXPECT_EQ (zell::gesture::takeWheelNotches (notch, remainder), 1);
    EXPECT_FLOAT_EQ (remainder, 0.0f);

    EXPECT_EQ (zell::gesture::takeWheelNotches (0.5f * notch, remainder), 0); // half a step: nothing yet
    EXPECT_EQ (zell::gesture::takeWheelNotches (0.5f * notch, remainder), 1); // the carried half completes it

    EXPECT_EQ (zell::gesture::takeWheelNotches (0.5f * notch, remainder), 0);
    // The half carried forward is dropped and the backward half is kept, so the remainder becomes
    // −0.5.
    EXPECT_EQ (zell::gesture::takeWheelNotches (-0.5f * notch, remainder), 0); // the other way starts from nothing
    EXPECT_FLOAT_EQ (remainder, -0.5f);
    // −0.5 carried plus −3 makes −3.5, so three notches are taken and −0.5 is left.
    EXPECT_EQ (zell::gesture::takeWheelNotches (-3.0f * notch, remainder), -3);

    EXPECT_EQ (zell::gesture::takeWheelNotches (0.0f, remainder), 0);
    // The carried −0.5 runs the other way and is dropped, so 4.25 gives four notches and leaves
    // 0.25.
    EXPECT_EQ (zell::gesture::takeWheelNotches (4.25f * notch, remainder), 4);
    EXPECT_NEAR (remainder, 0.25f, 1.0e-5f);
}
} // namespace
