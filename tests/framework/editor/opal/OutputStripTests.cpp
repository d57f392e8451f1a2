/*
 * Tests the output strip's meter. MeterBallistics turns the level blocks a LevelMeterSource
 * collects into falling bars, hold lines, a peak and clip lamps; other tests cover the layout
 * functions that place readout, meter and knobs, meterChangedArea's choice of what to repaint, and
 * the OutputStrip on screen. Blocks are pushed from a thread of their own, then read by advancing
 * the ballistics one frame at a time with a time stamp, so the results depend on the stamps passed
 * in. Most ballistics tests advance one frame before pushing, so the rule for a first frame stays
 * out of the measurements.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "framework/editor/common/HelpText.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/opal/MeterBallistics.h"
#include "framework/editor/opal/MeterRepaint.h"
#include "framework/editor/opal/OutputStrip.h"
#include "framework/editor/opal/OutputStripLayout.h"
#include "tests/support/EditorTestProcessor.h"
#include "tests/support/GuiTestSupport.h"

namespace zell::test
{
namespace
{
using zell::opal::MeterBallistics;

// What the audio thread does: push blocks of a constant level into the meter, here from a thread of
// its own, as the host's audio thread would.
void pushFromAudioThread (LevelMeterSource& meter, float left, float right, int channels = 2)
{
    // The thread is joined before returning, so the block is fully pushed when the caller next
    // advances a frame.
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> block (channels, 64);
            for (int i = 0; i < 64; ++i)
            {
                // Samples alternate in sign at one magnitude, so each channel's peak is its given
                // level whichever sign is measured.
                block.setSample (0, i, i % 2 == 0 ? left : -left);
                // With one channel only channel 0 is filled; the mono case expects the meter to
                // drive both bars from it.
                if (channels > 1)
                    block.setSample (1, i, i % 2 == 0 ? right : -right);
            }
            meter.push (block);
        });
    audio.join();
}

float dbOf (float gain)
{
    // Gain to decibels: 0.5 gives about -6.02 dB and 0.25 about -12.04 dB; a gain of 0 would give
    // minus infinity, so callers pass positive gains.
    return 20.0f * std::log10 (gain);
}

// Frames at 60 Hz from an arbitrary start.
class Frames
{
public:
    // Moves the stamp on by exactly 1/60 s before each call and returns advance's result, which
    // the tests read as whether anything shown changed.
    bool next (MeterBallistics& b, LevelMeterSource& meter) { return b.advance (t += 1.0 / 60.0, meter); }
    void run (MeterBallistics& b, LevelMeterSource& meter, double seconds)
    {
        // Rounds to a whole number of frames: 1.45 s is 87 frames and 3.9 s is 234.
        for (int i = 0; i < (int) std::lround (seconds * 60.0); ++i)
            next (b, meter);
    }
    // A start of 100 s keeps the stamps clear of zero; the frame steps depend on the differences
    // between stamps.
    double t = 100.0;
};

TEST (MeterBallistics, ABlockRaisesTheBarAndThePeakAndNothingIsReadTwice)
{
    LevelMeterSource meter;
    MeterBallistics b;
    Frames frames;
    // -120 dB is the floor where bars, holds and peak rest with no audio.
    EXPECT_EQ (b.peakDb, -120.0f);
    frames.next (b, meter);

    pushFromAudioThread (meter, 0.5f, 0.25f);
    EXPECT_TRUE (frames.next (b, meter));
    EXPECT_NEAR (b.channels[0].levelDb, dbOf (0.5f), 1.0e-3f);
    EXPECT_NEAR (b.channels[1].levelDb, dbOf (0.25f), 1.0e-3f);
    EXPECT_NEAR (b.peakDb, dbOf (0.5f), 1.0e-3f);
    // Reading the block returns the meter's count and peak for channel 0 to zero, so the next
    // frame cannot take the same block again.
    EXPECT_EQ (meter.count[0].load(), 0) << "the frame took the block";
    EXPECT_EQ (meter.peak[0].load(), 0.0f);

    frames.next (b, meter);
    // One frame at 15 dB/s falls 0.25 dB: about -6.02 becomes about -6.27.
    EXPECT_NEAR (b.channels[0].levelDb, dbOf (0.5f) - 15.0f / 60.0f, 1.0e-3f) << "no new block: the bar falls";
}

TEST (MeterBallistics, BarsFallAt15DbPerSecondAndVanishWithoutAudio)
{
    LevelMeterSource meter;
    MeterBallistics b;
    Frames frames;
    frames.next (b, meter);
    pushFromAudioThread (meter, 1.0f, 1.0f);
    frames.next (b, meter);
    frames.run (b, meter, 2.0);
    // From 0 dB, 120 frames (2 s) at 15 dB/s reach -30 dB.
    EXPECT_NEAR (b.channels[0].levelDb, -30.0f, 0.01f);
    frames.run (b, meter, 6.0);
    // Six more seconds at 15 dB/s would reach exactly -120 dB, the floor, where the bar stops.
    EXPECT_EQ (b.channels[0].levelDb, -120.0f);
    EXPECT_FALSE (frames.next (b, meter)) << "at rest nothing changes and nothing needs drawing";
}

// Below the scale's bottom (-60 dB) a falling bar and hold show as empty: the frames that take them on
// down to the floor change nothing shown, so the strip is not repainted for 4 s after the audio stops.
TEST (MeterBallistics, FallingBelowTheScalesBottomChangesNothingShown)
{
    LevelMeterSource meter;
    MeterBallistics b;
    Frames frames;
    frames.next (b, meter);
    pushFromAudioThread (meter, 1.0f, 1.0f);
    frames.next (b, meter);
    frames.run (b, meter, 3.9); // bars at about -58.5 dB, holds dropped to the bars
    EXPECT_GT (b.channels[0].levelDb, -60.0f);
    int changedFrames = 0;
    // Five seconds covers the rest of the fall from about -58.5 dB; only the few frames while the
    // bar is still above -60 dB should report a change.
    for (int i = 0; i < 60 * 5; ++i)
        changedFrames += frames.next (b, meter) ? 1 : 0;
    EXPECT_EQ (b.channels[0].levelDb, -120.0f);
    EXPECT_GT (changedFrames, 0) << "the last visible stretch still moves";
    EXPECT_LT (changedFrames, 10) << "no change shown on the way from -60 to -120 dB";
}

TEST (MeterBallistics, HoldLineStays1Point5SecondsThenDropsToTheBarAndHoldsAgain)
{
    LevelMeterSource meter;
    MeterBallistics b;
    Frames frames;
    frames.next (b, meter);
    pushFromAudioThread (meter, 0.5f, 0.5f);
    frames.next (b, meter);
    // About -6.02 dB, which the hold line keeps while it holds.
    const auto peak = dbOf (0.5f);

    frames.run (b, meter, 1.45);
    EXPECT_NEAR (b.channels[0].holdDb, peak, 1.0e-3f) << "held";

    // Starts at 87, the frames already run in 1.45 s, so frame ends as the frame after the block
    // at which the hold first moved.
    int frame = 87;
    while (b.channels[0].holdDb == peak && frame < 200)
    {
        frames.next (b, meter);
        ++frame;
    }
    // 1.5 s is 90 frames at 60 Hz; single-precision frame steps may put the 90th just past it.
    EXPECT_GE (frame, 90);
    EXPECT_LE (frame, 91);
    // After 1.5 s at 15 dB/s the bar is about 22.5 dB lower, and the hold jumps straight down to
    // it instead of falling.
    const auto dropped = b.channels[0].holdDb;
    EXPECT_FLOAT_EQ (dropped, b.channels[0].levelDb) << "to the bar's level";
    frames.run (b, meter, 1.45);
    EXPECT_EQ (b.channels[0].holdDb, dropped) << "and holds again";
    // Another 1.45 s at 15 dB/s lowers the bar about 21.75 dB, so it ends more than 20 dB below
    // the new hold, which has not moved.
    EXPECT_LT (b.channels[0].levelDb, dropped - 20.0f);

    pushFromAudioThread (meter, 0.9f, 0.9f);
    frames.next (b, meter);
    EXPECT_NEAR (b.channels[0].holdDb, dbOf (0.9f), 1.0e-3f) << "a higher peak moves it up at once";
}

TEST (MeterBallistics, ClippingLightsTheLampsUntilResetAndAMonoMeterDrivesBoth)
{
    struct Case
    {
        const char* name;
        float left, right;
        int channels;
        bool clipLeft, clipRight;
    };
    // The second and third cases sit just under full scale: 10^(-0.0005/20) is about 0.99994 and
    // must clip, while 10^(-0.01/20), about 0.99885, must not, so the clip threshold lies between
    // those two levels.
    const Case cases[] = {
        { "full scale on the left", 1.0f, 0.5f, 2, true, false },
        { "-0.0005 dBFS counts as clipping", std::pow (10.0f, -0.0005f / 20.0f), 0.1f, 2, true, false },
        { "-0.01 dBFS does not", std::pow (10.0f, -0.01f / 20.0f), 0.1f, 2, false, false },
        { "mono drives both bars and lamps", 1.0f, 0.0f, 1, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LevelMeterSource meter;
        MeterBallistics b;
        Frames frames;
        frames.next (b, meter);
        pushFromAudioThread (meter, c.left, c.right, c.channels);
        frames.next (b, meter);
        EXPECT_EQ (b.channels[0].clipped, c.clipLeft);
        EXPECT_EQ (b.channels[1].clipped, c.clipRight);
        if (c.channels == 1)
        {
            EXPECT_EQ (b.channels[1].levelDb, b.channels[0].levelDb);
        }

        // Five seconds of frames with no audio must leave each lamp as the block set it.
        frames.run (b, meter, 5.0);
        EXPECT_EQ (b.channels[0].clipped, c.clipLeft) << "nothing clears a lamp over time";

        // reset clears both lamps and the peak, and moves the hold line to the bar's current
        // level, not to the floor.
        b.reset();
        EXPECT_FALSE (b.channels[0].clipped);
        EXPECT_FALSE (b.channels[1].clipped);
        EXPECT_EQ (b.peakDb, -120.0f);
        EXPECT_EQ (b.channels[0].holdDb, b.channels[0].levelDb) << "the hold line goes to the bar";
    }
}

TEST (MeterBallistics, FrameStepsFollowTheFrameTimeRule)
{
    LevelMeterSource meter;
    MeterBallistics b;
    // With no earlier stamp, the first advance counts as one 60 Hz frame whatever time it is
    // given.
    b.advance (50.0, meter);
    EXPECT_NEAR (b.clock, 1.0 / 60.0, 1.0e-6) << "the first frame counts as one at 60 Hz";
    // A 2 s gap is capped, so after a stall the clock grows by only 0.1 s and the bars do not drop
    // all at once.
    b.advance (52.0, meter);
    EXPECT_NEAR (b.clock, 1.0 / 60.0 + 0.1, 1.0e-6) << "a stall of 2 s advances 0.1 s";
    b.advance (51.0, meter);
    EXPECT_NEAR (b.clock, 1.0 / 60.0 + 0.1, 1.0e-6) << "time going backwards advances nothing";
}

//==============================================================================
TEST (OutputStripLayout, PlacesReadoutMeterAndKnobs)
{
    // A 76 x 440 strip with two knobs: the knobs are 60 x 86 and sit 102 px apart, the lower
    // ending 14 px above the bottom.
    const auto deesser = zell::opal::outputStripLayout (76, 440, 2);
    EXPECT_EQ (deesser.readoutArea, juce::Rectangle<float> (11.6f, 32.8f, 52.8f, 20.8f));
    EXPECT_NEAR (deesser.meterArea.getHeight(), 118.4f, 1.0e-3f);
    EXPECT_EQ (deesser.meterArea.getPosition(), juce::Point<float> (25.6f, 83.2f));
    ASSERT_EQ (deesser.knobBounds.size(), 2u);
    EXPECT_EQ (deesser.knobBounds[0], juce::Rectangle<int> (8, 238, 60, 86)) << "Output";
    EXPECT_EQ (deesser.knobBounds[1], juce::Rectangle<int> (8, 340, 60, 86)) << "Mix, lowest";

    // With no knobs the meter runs from y = 83.2 to 32 px above the bottom: 440 - 83.2 - 32 =
    // 324.8.
    EXPECT_NEAR (zell::opal::outputStripLayout (76, 440, 0).meterArea.getHeight(), 440.0f - 83.2f - 32.0f, 1.0e-3f)
        << "without knobs a 32 px reserve";
    // In a 740 px strip, a third knob takes 101.6 px from the meter's height.
    EXPECT_NEAR (zell::opal::outputStripLayout (76, 740, 3).meterArea.getHeight(),
                 zell::opal::outputStripLayout (76, 740, 2).meterArea.getHeight() - 101.6f, 1.0e-3f);
}

TEST (OutputStripLayout, LevelsMapOntoTheMeterAndTallerMetersShowMoreScale)
{
    const juce::Rectangle<float> area (25.6f, 83.2f, 44.0f, 118.4f);
    // The scale keeps 4.8 px at top and bottom, so 0 dB maps to y = 88.0 and -60 dB to 88.0 +
    // 108.8 = 196.8.
    const auto top = 83.2f + 4.8f, usable = 118.4f - 9.6f;
    EXPECT_FLOAT_EQ (zell::opal::meterLevelToY (area, 0.0f), top);
    EXPECT_FLOAT_EQ (zell::opal::meterLevelToY (area, 6.0f), top) << "above full scale sits at the top";
    // -24 dB sits 62 % of the way down the usable height, not the 40 % a linear dB scale would
    // give.
    EXPECT_NEAR (zell::opal::meterLevelToY (area, -24.0f), top + 0.62f * usable, 1.0e-3f);
    EXPECT_NEAR (zell::opal::meterLevelToY (area, -60.0f), top + usable, 1.0e-3f);
    // Levels below -60 dB clamp to the bottom, as levels above 0 dB clamp to the top.
    EXPECT_NEAR (zell::opal::meterLevelToY (area, -90.0f), top + usable, 1.0e-3f);

    // The count of scale marks grows with meter height: 5 at 208 px, 8 from 208.5 to 240, and 10
    // at 240.5.
    EXPECT_EQ (zell::opal::meterScaleValues (118.4f), (std::vector<int>{ 0, 6, 12, 24, 60 }));
    EXPECT_EQ (zell::opal::meterScaleValues (208.0f).size(), 5u);
    EXPECT_EQ (zell::opal::meterScaleValues (208.5f).size(), 8u);
    EXPECT_EQ (zell::opal::meterScaleValues (240.0f).size(), 8u);
    EXPECT_EQ (zell::opal::meterScaleValues (240.5f).size(), 10u);
}

//==============================================================================
// A running meter repaints only what moved: outside the area a frame repaints nothing changed, the
// area painted afresh is the new picture, and a falling bar repaints little of the strip.
TEST (OutputStripRepaint, AFrameChangesNothingOutsideTheAreaItRepaints)
{
    struct Step
    {
        const char* name;
        float left, right; // a block's peaks; 0: no block this frame
        int frames;
    };
    // The steps run in order on one strip, each from where the last left it: a rise, a fall, a
    // one-sided block, 100 frames for the holds to drop, a clip, then 260 frames that take the
    // bars below the scale.
    const Step steps[] = {
        { "a block raises both bars", 0.5f, 0.25f, 1 },     { "the bars fall", 0.0f, 0.0f, 12 },
        { "a louder block in one channel", 0.1f, 0.9f, 1 }, { "the holds drop to the bars", 0.0f, 0.0f, 100 },
        { "clipping lights a lamp", 1.0f, 0.2f, 1 },        { "the bars fall below the scale", 0.0f, 0.0f, 260 },
    };
    // Both scales run because repaint rectangles are in component pixels and must be scaled to the
    // device pixels being compared.
    for (const auto scale : { 1.0f, 2.0f })
    {
        EditorTestProcessor processor;
        LevelMeterSource meter;
        Knob output{ processor.parameter ("gain"), &processor.undoManager, "Output" };
        zell::opal::OutputStrip strip{ meter, { &output }, "Peak" };
        strip.setBounds (0, 0, 76, 440);
        double t = 100.0;
        // A first frame before any step, so every later frame is an ordinary 1/60 s step.
        strip.updateFrame (t);
        for (const auto& step : steps)
            for (int frame = 0; frame < step.frames; ++frame)
            {
                SCOPED_TRACE (juce::String (step.name) + ", frame " + juce::String (frame) + " at " +
                              juce::String (scale));
                if (frame == 0 && step.left > 0.0f)
                    pushFromAudioThread (meter, step.left, step.right);
                // shown is the picture before this frame, and next, rendered after the update, the
                // true picture after it.
                const auto shown = renderComponent (strip, scale);
                // The ballistics are copied before the update, so meterChangedArea can compare old
                // and new states to find what moved.
                const auto before = strip.getBallistics();
                strip.updateFrame (t += 1.0 / 60.0);
                juce::RectangleList<int> area;
                zell::opal::meterChangedArea (strip.getMeterArea(), strip.getReadoutArea(), before,
                                              strip.getBallistics(), area);
                const auto next = renderComponent (strip, scale);

                // What a window shows after the frame: the last picture, cleared and painted afresh where
                // the frame asked for a repaint, as JUCE's window does.
                juce::RectangleList<int> devicePixels;
                for (const auto& r : area)
                    devicePixels.add ((r.toFloat() * scale).getSmallestIntegerContainer());
                auto composite = shown.createCopy();
                for (const auto& r : devicePixels)
                    composite.clear (r);
                {
                    juce::Graphics g (composite);
                    g.reduceClipRegion (devicePixels);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    // With the clip reduced to the repaint area, only those pixels of the cleared
                    // copy are painted again.
                    strip.paintEntireComponent (g, true);
                }
                // Outside the area nothing changed; inside, painted afresh, the new picture. JUCE puts a
                // rectangle's corner pixel at a clip's edge one level darker than the same pixel unclipped
                // (a whole row's alpha times 255 / 256), so a level of difference is the renderer's own.
                int changedOutside = 0, differing = 0;
                for (int y = 0; y < next.getHeight(); ++y)
                    for (int x = 0; x < next.getWidth(); ++x)
                    {
                        const auto a = composite.getPixelAt (x, y), b = next.getPixelAt (x, y);
                        // A pixel outside the repaint area counts only if the true new picture
                        // differs there from the old one, meaning the frame changed something it
                        // did not ask to repaint.
                        changedOutside += devicePixels.containsPoint ({ x, y }) || b == shown.getPixelAt (x, y) ? 0 : 1;
                        // Composite and new picture may differ by at most one level per channel,
                        // the renderer's own difference described above.
                        differing += std::abs (a.getRed() - b.getRed()) > 1 ||
                                             std::abs (a.getGreen() - b.getGreen()) > 1 ||
                                             std::abs (a.getBlue() - b.getBlue()) > 1 ||
                                             std::abs (a.getAlpha() - b.getAlpha()) > 1
                                         ? 1
                                         : 0;
                    }
                EXPECT_EQ (changedOutside, 0);
                EXPECT_EQ (differing, 0);

                int repainted = 0;
                for (const auto& r : area)
                    repainted += r.getWidth() * r.getHeight();
                if (step.left == 0.0f)
                {
                    // Frames with no block must repaint under 5 % of the strip: 76 x 440 / 20 =
                    // 1672 pixels.
                    EXPECT_LT (repainted, 76 * 440 / 20) << "a falling meter repaints its bars' tops";
                }
            }
    }
}

//==============================================================================
// The strip on screen, reading a meter that another thread feeds, as in a running editor.
class OutputStripTest : public ::testing::Test
{
protected:
    // The strip is shown in a desktop window and settled, so each test starts with it on screen.
    OutputStripTest()
    {
        strip.setBounds (0, 0, 76, 440);
        window = std::make_unique<DesktopWindow> (strip);
        strip.setTopLeftPosition (700, 300);
        settle (strip);
    }

    EditorTestProcessor processor;
    LevelMeterSource meter;
    Knob output{ processor.parameter ("gain"), &processor.undoManager, "Output" };
    Knob mix{ processor.parameter ("mix"), &processor.undoManager, "Mix" };
    // The knobs are passed by address and become children of the strip; declared before it, they
    // outlive it.
    zell::opal::OutputStrip strip{ meter, { &output, &mix }, "Peak" };
    std::unique_ptr<DesktopWindow> window;
};

TEST_F (OutputStripTest, ShowsTheKnobsAndItsHelp)
{
    EXPECT_EQ (output.getParentComponent(), &strip);
    // The same bounds the layout test expects for a 76 x 440 strip with two knobs.
    EXPECT_EQ (output.getBounds(), juce::Rectangle<int> (8, 238, 60, 86));
    EXPECT_EQ (mix.getBounds(), juce::Rectangle<int> (8, 340, 60, 86));
    EXPECT_EQ (zell::getHelpText (strip), "Output: peak meter. Click it to reset the peak and the clip lamps");
}

TEST_F (OutputStripTest, ReadoutShowsDashThenThePeakAndTurnsRedAtClip)
{
    pumpFrames (strip, 6);
    EXPECT_EQ (strip.readoutText(), "-");

    // A peak of 1e-7 is -140 dB, below the -120 dB floor, so the readout still shows a dash.
    pushFromAudioThread (meter, 0.0000001f, 0.0000001f); // -140 dB: still "-"
    pumpFrames (strip, 4);
    EXPECT_EQ (strip.readoutText(), "-");

    pushFromAudioThread (meter, 0.5f, 0.25f);
    ASSERT_TRUE (pumpUntil ([this] { return strip.readoutText() != "-"; }));
    // 0.5 is about -6.02 dB, shown to one decimal as 6.0 after a minus character.
    EXPECT_EQ (strip.readoutText(), juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                          "6.0")));
    EXPECT_FALSE (strip.getBallistics().channels[0].clipped);
    EXPECT_EQ (strip.readoutColour(), zell::palette::pearl);

    // Full scale on channel 1 clips and lifts the peak to 0 dB, shown unsigned and in red; channel
    // 0 at 0.1 does not clip.
    pushFromAudioThread (meter, 0.1f, 1.0f);
    ASSERT_TRUE (pumpUntil ([this] { return strip.getBallistics().channels[1].clipped; }));
    EXPECT_EQ (strip.readoutText(), "0.0") << "no sign within 0.05 of 0";
    EXPECT_EQ (strip.readoutColour(), zell::palette::signalRed);
    EXPECT_FALSE (strip.getBallistics().channels[0].clipped);
}

TEST_F (OutputStripTest, AClickResetsThePeakAndTheLampsButNotOnTheKnobs)
{
    pushFromAudioThread (meter, 1.0f, 1.0f);
    ASSERT_TRUE (pumpUntil ([this] { return strip.getBallistics().channels[0].clipped; }));

    // The click lands on the knob's dial, a child of the strip, and must leave the lamps lit.
    SyntheticInput (output).click (output.getDialBounds().getCentre());
    settle (strip);
    EXPECT_TRUE (strip.getBallistics().channels[0].clipped) << "a click on a knob is the knob's";

    // (40, 150) is on the strip, above the knobs, which start at y = 238.
    SyntheticInput (strip).click ({ 40, 150 });
    EXPECT_FALSE (strip.getBallistics().channels[0].clipped);
    EXPECT_FALSE (strip.getBallistics().channels[1].clipped);
    EXPECT_EQ (strip.readoutText(), "-");
}
} // namespace
} // namespace zell::test
