/*
 * Drives the de-esser screen against a real processor: mapping parameters to plot positions, the
 * threshold caption, drags, double-click resets, wheel steps, hover help and the gain-reduction
 * readout. Input is synthetic mouse events sent through the fixture's window. Results are read
 * back as parameter values, gesture begin and end counts, and undo steps. Numbers are traced from
 * the plot at the design size: x 22 to 702 spans 200 Hz to 20 kHz (a factor of 100), and y 10 to
 * 294 spans 66 dB.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bench/SibilantSignal.h"
#include "framework/editor/common/HelpText.h"
#include "framework/editor/compat/WheelNotch.h"
#include "plugin/editor/screen/QuellScreen.h"
#include "plugin/editor/screen/ScreenTexts.h"
#include "plugin/processor/parameters/ParameterIds.h"
#include "tests/plugin/editor/ScreenTestSupport.h"

namespace
{
using quell::QuellScreen;
using quell::test::GestureCounter;
using quell::test::realValue;
using quell::test::setRealValue;
using zell::test::SyntheticInput;
namespace ids = quell::ids;

// Screen fixture on a real processor, with helpers that place points at a frequency or on one of
// the two beads.
class ScreenOnProcessor : public quell::test::PartOnProcessor<QuellScreen>
{
protected:
    float xOf (float hz) const { return screen->geometry().xForFrequency (hz); }
    juce::Point<float> fromBead() const { return { screen->geometry().fromX(), 28.0f }; }
    // Beads sit on the row at y 28, 18 px below the plot's top; the To bead's x comes from the
    // screen, because To can be drawn away from its own frequency.
    juce::Point<float> toBead() const { return { screen->toEdgeX(), 28.0f }; }

    // This is a reference to the fixture's own pointer, so resetting screen destroys the part.
    std::unique_ptr<QuellScreen>& screen = part;
};

TEST_F (ScreenOnProcessor, FollowsTheParametersOnTheAxesAndCaptionsTheThreshold)
{
    // The defaults: Relative detection, threshold -30 dB, which is -10 relative.
    EXPECT_EQ (screen->getPlotArea(), juce::Rectangle<float> (22.0f, 10.0f, 680.0f, 284.0f));
    // The plot's top is 0 dB relative, so the relative level of −10 lies 10 of the 66 dB down, at
    // about y 53.0.
    EXPECT_NEAR (screen->thresholdY(), 10.0f + 10.0f * 284.0f / 66.0f, 0.01f);
    // The hex escape is split from the digits, because otherwise the 1 and 0 would be read as part
    // of the escape.
    EXPECT_EQ (quell::thresholdCaption (screen->geometry()),
               juce::String (juce::CharPointer_UTF8 ("THRESH REL \xe2\x88\x92"
                                                     "10.0")));

    setRealValue (processor, ids::frequency, 2000.0f);
    // 2000 Hz is one decade above 200 Hz, which is 340 of the 680 px, so x = 22 + 340 = 362.
    EXPECT_NEAR (screen->geometry().fromX(), 362.0f, 0.01f);

    setRealValue (processor, ids::detection, 0.0f); // Absolute
    setRealValue (processor, ids::threshold, -60.0f);
    // The absolute scale runs from −6 dB at the top to −72 dB at the bottom, so −60 dB is 54 dB
    // down, at about y 242.4.
    EXPECT_NEAR (screen->thresholdY(), 10.0f + 54.0f * 284.0f / 66.0f, 0.01f);
    setRealValue (processor, ids::threshold, 0.0f);
    // 0 dB lies above the −6 dB top, so the line is held 4 px inside the plot.
    EXPECT_NEAR (screen->thresholdY(), 14.0f, 0.01f);
    EXPECT_EQ (quell::thresholdCaption (screen->geometry()), "THRESH 0.0");

    // To below From is drawn a fifth above From.
    setRealValue (processor, ids::frequency, 5000.0f);
    setRealValue (processor, ids::frequencyHigh, 4000.0f);
    // With To below From, To is drawn at 1.2 × 5000 = 6000 Hz.
    EXPECT_NEAR (screen->toEdgeX(), xOf (6000.0f), 0.01f);
    zell::test::saveSnapshot (zell::test::renderComponent (*screen), "screen-to-below-from");
}

TEST_F (ScreenOnProcessor, DraggingTheSBeadIsOneGestureAndOneUndoStepWithShiftFine)
{
    GestureCounter gestures (quell::test::parameterOf (processor, ids::frequency));
    const auto start = fromBead();
    input->dragFromTo (start, start + juce::Point<float> (68.0f, 0.0f));
    // 68 px is a tenth of the plot width, so From is multiplied by a tenth of the axis' factor
    // 100, that is 100^0.1 (about 1.585).
    EXPECT_NEAR (realValue (processor, ids::frequency) / 5500.0f, std::pow (100.0f, 0.1f), 1.0e-3f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    const float before = realValue (processor, ids::frequency);
    const auto shift = SyntheticInput::left (juce::ModifierKeys::shiftModifier);
    input->dragFromTo (fromBead(), fromBead() + juce::Point<float> (68.0f, 0.0f), 10, shift);
    // Shift scales the same movement by 0.15, giving a factor of 100^0.015.
    EXPECT_NEAR (realValue (processor, ids::frequency) / before, std::pow (100.0f, 0.015f), 1.0e-3f);

    // Pending messages are delivered first, so both drags are in the undo history before undoing.
    zell::test::dispatchPending();
    processor.undoManager.undo();
    EXPECT_NEAR (realValue (processor, ids::frequency), before, 0.5f) << "one undo step per drag";
    processor.undoManager.undo();
    EXPECT_NEAR (realValue (processor, ids::frequency), 5500.0f, 0.5f);
}

TEST_F (ScreenOnProcessor, EdgesKeepTheirSpacingAndTheLineSetsTheInverseThreshold)
{
    setRealValue (processor, ids::frequencyHigh, 12000.0f);
    // From would pass 12000 / 1.2 = 10000 Hz, so the drag stops there.
    input->dragFromTo (fromBead(), fromBead() + juce::Point<float> (600.0f, 0.0f));
    EXPECT_NEAR (realValue (processor, ids::frequency), 10000.0f, 1.0f) << "From stops at To / 1.2";

    setRealValue (processor, ids::frequencyHigh, 18000.0f);
    // From is now 10000 Hz, so To stops at 12000 Hz however far it is pushed.
    input->dragFromTo (toBead(), toBead() - juce::Point<float> (600.0f, 0.0f));
    EXPECT_NEAR (realValue (processor, ids::frequencyHigh), 12000.0f, 1.0f) << "To stops at 1.2 x From";

    // Relative detection: the line dragged to the top is the threshold 0 dB, 30 dB further down -60 dB.
    setRealValue (processor, ids::frequency, 3000.0f);
    setRealValue (processor, ids::frequencyHigh, 16000.0f);
    GestureCounter gestures (quell::test::parameterOf (processor, ids::threshold));
    const float midX = xOf (7000.0f);
    // Dragged above the plot, the line clamps to relative 0, which maps back to a threshold of 0
    // dB.
    input->dragFromTo ({ midX, screen->thresholdY() }, { midX, 0.0f });
    EXPECT_NEAR (realValue (processor, ids::threshold), 0.0f, 0.01f);
    // This drag starts where the line is held at y 14 and moves 40 dB of pixels down, reaching
    // −40, the end of the relative scale, which is a −60 dB threshold.
    input->dragFromTo ({ midX, screen->thresholdY() }, { midX, 14.0f + 40.0f * 284.0f / 66.0f });
    EXPECT_NEAR (realValue (processor, ids::threshold), -60.0f, 0.05f);
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);

    // The line outside the band is not grabbed.
    input->dragFromTo ({ xOf (2500.0f), screen->thresholdY() }, { xOf (2500.0f), 200.0f });
    EXPECT_EQ (gestures.begins, 2);
}

TEST_F (ScreenOnProcessor, DoubleClickResetsToTheDefaultAsAStepOfItsOwn)
{
    struct Case
    {
        const char* id;
        float moved, fallback;
        std::function<juce::Point<float>()> where;
    };
    const Case cases[] = {
        { "frequency", 8000.0f, 5500.0f, [this] { return fromBead(); } },
        { "frequencyHigh", 9000.0f, 20000.0f, [this] { return toBead(); } },
        { "threshold", -20.0f, -30.0f, [this] { return juce::Point<float> (xOf (9000.0f), screen->thresholdY()); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        setRealValue (processor, c.id, c.moved);
        // The history is cleared after setting the moved value, so the one undo below can only
        // undo the reset.
        quell::test::startFreshHistory (processor);
        GestureCounter gestures (quell::test::parameterOf (processor, c.id));
        input->doubleClick (c.where());
        EXPECT_NEAR (realValue (processor, c.id), c.fallback, 0.01f);
        // The first click's press and the reset: the second press is the reset's, it opens no drag.
        EXPECT_EQ (gestures.begins, 2);
        EXPECT_EQ (gestures.begins, gestures.ends);
        // A depth of 1 means the reset's gesture did not nest inside the gesture opened by the
        // press.
        EXPECT_EQ (gestures.maxDepth, 1) << "the reset opened inside the press's gesture";

        zell::test::dispatchPending();
        processor.undoManager.undo();
        EXPECT_NEAR (realValue (processor, c.id), c.moved, 0.01f) << "the reset is one undo step of its own";
    }
}

TEST_F (ScreenOnProcessor, ClosingTheScreenMidDragEndsTheGesture)
{
    GestureCounter gestures (quell::test::parameterOf (processor, ids::frequencyHigh));
    input->move (toBead());
    input->down (toBead());
    input->drag (toBead() - juce::Point<float> (40.0f, 0.0f));
    ASSERT_EQ (gestures.begins, 1);
    ASSERT_EQ (gestures.ends, 0);
    // The input is released before the window and the screen it sends events to; destroying the
    // screen must close the open gesture.
    input.reset();
    window.reset();
    screen.reset();
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.depth, 0);
}

TEST_F (ScreenOnProcessor, RightButtonStartsNothing)
{
    GestureCounter gestures (quell::test::parameterOf (processor, ids::frequency));
    input->dragFromTo (fromBead(), fromBead() + juce::Point<float> (50.0f, 0.0f), 5, SyntheticInput::right());
    EXPECT_EQ (gestures.begins, 0);
    // The value stays at the 5500 Hz default.
    EXPECT_FLOAT_EQ (realValue (processor, ids::frequency), 5500.0f);
}

TEST_F (ScreenOnProcessor, WheelAnywhereOnTheScreenStepsTheThreshold)
{
    const float notch = zell::wheelNotchDelta;
    struct Case
    {
        float start, delta;
        bool shift;
        float expected;
    };
    // One notch is a 1 dB step, and 0.2 dB with Shift; steps land on the step grid, so −30.5 goes
    // to −30 rather than −29.5, and 0 dB stays at the top.
    const Case cases[] = {
        { -30.0f, notch, false, -29.0f },         { -30.5f, notch, false, -30.0f }, { -30.0f, notch, true, -29.8f },
        { -30.0f, -2.0f * notch, false, -32.0f }, { 0.0f, notch, false, 0.0f }, // at the top already
    };
    // Away from the band and the line, over the plot's left end.
    const juce::Point<float> p (40.0f, 250.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " dB, delta " + juce::String (c.delta) + (c.shift ? ", Shift" : ""));
        setRealValue (processor, ids::threshold, c.start);
        input->wheel (p, c.delta, c.shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys());
        EXPECT_NEAR (realValue (processor, ids::threshold), c.expected, 1.0e-3f);
    }

    // Half a step moves nothing and carries over; the other way drops it.
    setRealValue (processor, ids::threshold, -30.0f);
    GestureCounter gestures (quell::test::parameterOf (processor, ids::threshold));
    // This is half a notch: it moves nothing and opens no gesture.
    input->wheel (p, 0.1171875f);
    EXPECT_FLOAT_EQ (realValue (processor, ids::threshold), -30.0f);
    EXPECT_EQ (gestures.begins, 0);
    // The carried half plus this half make one notch, so the threshold goes from −30 to −29.
    input->wheel (p, 0.1171875f);
    EXPECT_NEAR (realValue (processor, ids::threshold), -29.0f, 1.0e-3f);
    input->wheel (p, 0.1171875f);
    // Turning back drops the carried half, so the forward and backward halves move nothing.
    input->wheel (p, -0.1171875f);
    EXPECT_NEAR (realValue (processor, ids::threshold), -29.0f, 1.0e-3f);
    // Only the one whole step opened a gesture.
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (ScreenOnProcessor, HoverSetsTheCursorAndTheHelpTextOfItsZone)
{
    struct Case
    {
        const char* what;
        std::function<juce::Point<float>()> where;
        juce::MouseCursor::StandardCursorType cursor;
        const char* helpStart;
    };
    const Case cases[] = {
        { "S bead", [this] { return fromBead(); }, juce::MouseCursor::LeftRightResizeCursor, "From:" },
        { "second bead", [this] { return toBead(); }, juce::MouseCursor::LeftRightResizeCursor, "To:" },
        { "line", [this] { return juce::Point<float> (xOf (9000.0f), screen->thresholdY()); },
          juce::MouseCursor::UpDownResizeCursor, "Threshold (Relative):" },
        { "plot", [] { return juce::Point<float> (60.0f, 200.0f); }, juce::MouseCursor::NormalCursor,
          "Sibilance is detected" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        input->move (c.where());
        EXPECT_TRUE (screen->getMouseCursor() == juce::MouseCursor (c.cursor));
        EXPECT_TRUE (zell::getHelpText (*screen).startsWith (c.helpStart)) << zell::getHelpText (*screen);
    }

    // Over the line in Absolute detection the text changes with the mode at the next frame.
    input->move ({ xOf (9000.0f), screen->thresholdY() });
    setRealValue (processor, ids::detection, 0.0f);
    // The help text follows the detection mode only from the next frame, so the frames are pumped
    // until it changes.
    zell::test::pumpUntil ([this] { return zell::getHelpText (*screen).startsWith ("Threshold:"); });
    // Moving over the line again reads the hover text for the new mode.
    input->move ({ xOf (9000.0f), screen->thresholdY() });
    EXPECT_TRUE (zell::getHelpText (*screen).startsWith ("Threshold: drag the dashed line"))
        << zell::getHelpText (*screen);
}

// The readout with a sibilant voice running through the processor block by block, a display frame
// after each block at the time its audio took: the frames' clock runs with the audio, however fast
// the machine is.
TEST_F (ScreenOnProcessor, ReadoutShowsTheDeepestReductionOfTheLastWindowAndSettles)
{
    constexpr double rate = 48000.0;
    // 480 samples at 48 kHz is 10 ms, so 200 blocks make 2 s.
    constexpr int block = 480;
    processor.prepareToPlay (rate, block);
    const auto signal = zell::bench::makeSibilantPattern (rate, 2);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    float deepest = 0.0f;
    auto frameTime = zell::VBlankAttachment::nowSeconds();
    const auto play = [&] (bool sibilant, int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            if (sibilant)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.copyFrom (ch, 0, signal, ch, b * block, block);
            processor.processBlock (buffer, midi);
            deepest = std::min (deepest, processor.gainReductionDb.load());
            // Each frame's time advances by the block's 10 ms of audio, so the readout's timing
            // follows the audio rather than the machine's speed.
            screen->updateFrame (frameTime += block / rate);
        }
    };
    play (true, 200); // 2 s: five bursts
    ASSERT_LT (deepest, -1.0f);
    const float shown =
        screen->getReductionText().replace (juce::CharPointer_UTF8 ("\xe2\x88\x92"), "-").getFloatValue();
    EXPECT_LT (shown, -1.0f) << screen->getReductionText().toStdString();
    // The 0.05 dB margin absorbs the one-decimal rounding of the text.
    EXPECT_GE (shown, deepest - 0.05f) << "never deeper than any block";
    EXPECT_NEAR (shown, deepest, 1.5f) << "the bursts are alike, so the window's deepest is near the run's";
    zell::test::saveSnapshot (zell::test::renderComponent (*screen), "screen-readout-running");

    // Two seconds of silence are enough for the readout to fall back to 0.0.
    play (false, 200);
    EXPECT_EQ (screen->getReductionText(), "0.0");
}
} // namespace
