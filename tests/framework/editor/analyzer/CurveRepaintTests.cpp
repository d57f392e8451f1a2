#include <gtest/gtest.h>

#include "framework/editor/analyzer/CurveRepaint.h"
#include "tests/framework/editor/analyzer/SpectrumAnalyzerTestSupport.h"
#include "tests/support/PixelDifference.h"

namespace
{
using zell::CurveExtents;

int areaOf (const juce::RectangleList<int>& list)
{
    int sum = 0;
    for (const auto& r : list)
        sum += r.getWidth() * r.getHeight();
    return sum;
}

// The pixels the rectangles cover, each once.
int unionArea (const juce::RectangleList<int>& list)
{
    juce::RectangleList<int> merged;
    for (const auto& r : list)
        merged.add (r);
    return areaOf (merged);
}

bool covers (const juce::RectangleList<int>& list, juce::Rectangle<int> r)
{
    juce::RectangleList<int> rest (r);
    rest.subtract (list);
    return rest.isEmpty();
}

TEST (CurveExtents, ABandTakesTheSegmentsThatReachIntoItAndTheAreaSpansBothFrames)
{
    const juce::Rectangle<int> bounds (0, 0, 240, 100);
    CurveExtents before, after;
    before.clear (240);
    after.clear (240);
    ASSERT_EQ (before.bands(), 10);

    // A flat line at 60 with a spike up to 10 between x = 50 and 54 (in the third band).
    const juce::Point<float> line[] = { { 0, 60 }, { 50, 60 }, { 52, 10 }, { 54, 60 }, { 240, 60 } };
    before.add (line, 5);
    // The same line 4 units higher, without the spike.
    const juce::Point<float> moved[] = { { 0, 56 }, { 240, 56 } };
    after.add (moved, 2);

    EXPECT_EQ (before.top[2], 10.0f);
    EXPECT_EQ (before.bottom[2], 60.0f);
    EXPECT_EQ (before.top[5], 60.0f) << "a long segment counts in every band it crosses";

    const auto area = curveChangeArea (before, after, 3.0f, bounds);
    EXPECT_TRUE (covers (area, { 24, 7, 72, 56 })) << "the spike's band and those beside it, from its tip to the old line";
    EXPECT_TRUE (covers (area, { 0, 53, 240, 10 })) << "both lines everywhere";
    EXPECT_LT (areaOf (area), 240 * 100 / 3) << "the rows above and below both lines are left alone";
    for (const auto& r : area)
        EXPECT_TRUE (bounds.contains (r));
    EXPECT_EQ (areaOf (area), unionArea (area)) << "no rectangle overlaps another";

    // Curves that stand still repaint nothing; a curve that appears repaints where it lies.
    EXPECT_TRUE (curveChangeArea (after, after, 3.0f, bounds).getBounds().getHeight() <= 11);
    CurveExtents none;
    none.clear (240);
    EXPECT_TRUE (curveChangeArea (none, none, 3.0f, bounds).isEmpty());
    EXPECT_TRUE (covers (curveChangeArea (none, after, 3.0f, bounds), { 0, 53, 240, 6 }));

    // Bad points stay inside the picture's bands.
    const juce::Point<float> bad[] = { { std::numeric_limits<float>::quiet_NaN(), 5 },
                                       { 1.0e30f, std::numeric_limits<float>::infinity() },
                                       { -1.0e30f, 20 } };
    none.add (bad, 3);
    for (const auto& r : curveChangeArea (none, after, 3.0f, bounds))
        EXPECT_TRUE (bounds.contains (r));
}

// The analyzer over a plain screen, as the de-esser's: drawn as one frame over its owner's picture.
class CurveRepaint : public zell::test::SpectrumAnalyzerFixture
{
protected:
    CurveRepaint()
    {
        owner.likeTheDeesserScreen();
        owner.analyzer.setBackdrop (
            [this] (float scale)
            {
                if (picture.isNull() || scale != pictureScale)
                {
                    picture = juce::Image (juce::Image::RGB, juce::roundToInt ((float) owner.getWidth() * scale),
                                           juce::roundToInt ((float) owner.getHeight() * scale), false);
                    picture.clear (picture.getBounds(), zell::palette::ink);
                    pictureScale = scale;
                }
                return zell::SpectrumAnalyzer::Backdrop{ picture, scale };
            });
    }

    zell::test::AnalyzerBackdrop owner{ preFifo.get(), postFifo.get() };
    juce::Image picture;
    float pictureScale = 0.0f;
};

// Frame after frame of a voice: outside what a frame asks to repaint nothing changed, the area
// painted afresh is the new picture, and a voice's frames repaint well under the whole analyzer.
TEST_F (CurveRepaint, AFrameChangesNothingOutsideTheAreaItRepaints)
{
    zell::test::DesktopWindow window (owner);
    const auto voice = zell::test::sibilantVoice (zell::test::voiceLength, zell::test::analyzerRate);
    play (voice, voice);
    ASSERT_TRUE (runFramesUntil (owner.analyzer, [&] { return owner.analyzer.postChannel().engine.alive >= 1.0f; }));
    owner.analyzer.setHover (200.0f); // the peak trace too, once faded in
    ASSERT_TRUE (runFramesUntil (owner.analyzer, [&] { return owner.analyzer.peakTraceVisibility() == 1.0f; }));

    for (const auto scale : { 1.0f, 2.0f })
    {
        int partial = 0, repainted = 0, frames = 0;
        for (int frame = 0; frame < 40; ++frame)
        {
            SCOPED_TRACE ("frame " + juce::String (frame) + " at " + juce::String (scale));
            const auto shown = zell::test::renderComponent (owner, scale);
            if (!runFrame (owner.analyzer))
                continue;

            const auto& area = owner.analyzer.lastRepaintArea();
            const auto next = zell::test::renderComponent (owner, scale);

            juce::RectangleList<int> devicePixels;
            for (const auto& r : area)
                devicePixels.add ((r.toFloat() * scale).getSmallestIntegerContainer());
            auto composite = shown.createCopy();
            {
                juce::Graphics g (composite);
                g.reduceClipRegion (devicePixels);
                g.addTransform (juce::AffineTransform::scale (scale));
                owner.paintEntireComponent (g, true);
            }
            EXPECT_EQ (zell::test::pixelDifference (composite, next).largest, 0);

            ++frames;
            partial += area.getNumRectangles() > 1 || area.getBounds() != owner.analyzer.getLocalBounds() ? 1 : 0;
            repainted += areaOf (area);
        }
        EXPECT_GT (frames, 30);
        EXPECT_EQ (partial, frames) << "the curves alone moved";
        // A voice's harmonics reach from the floor to near the top: the rows above them are left alone.
        EXPECT_LT (repainted, frames * zell::test::plotWidth * zell::test::plotHeight * 19 / 20);
    }
}

// Anything but the levels changing repaints the whole analyzer.
TEST_F (CurveRepaint, AViewChangeOrAFadeRepaintsTheWholeAnalyzer)
{
    zell::test::DesktopWindow window (owner);
    const auto voice = zell::test::sibilantVoice (zell::test::voiceLength, zell::test::analyzerRate);
    play (voice, voice);
    ASSERT_TRUE (runFramesUntil (owner.analyzer, [&] { return owner.analyzer.postChannel().engine.alive >= 1.0f; }));
    runFrames (owner.analyzer, 5);

    const std::pair<const char*, std::function<void()>> changes[] = {
        { "range", [] { zell::analyzerRange = 90.0f; } },
        { "view mode", [] { zell::analyzerViewMode = zell::analyzerPostOnly; } },
        { "hover", [this] { owner.analyzer.setHover (300.0f); } },
        { "opacity", [this] { owner.analyzer.spectrumOpacity = 0.5f; } },
    };
    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (runFramesUntil (owner.analyzer, [&]
                                     { return owner.analyzer.peakTraceVisibility() == 0.0f || owner.analyzer.peakTraceVisibility() == 1.0f; }));
        runFrames (owner.analyzer, 2);
        change();
        ASSERT_TRUE (runFrame (owner.analyzer));
        const auto& area = owner.analyzer.lastRepaintArea();
        EXPECT_EQ (area.getNumRectangles(), 1);
        EXPECT_EQ (area.getBounds(), owner.analyzer.getLocalBounds());
    }
}
} // namespace
