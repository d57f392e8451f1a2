#include <gtest/gtest.h>

#include "framework/editor/analyzer/CurveRepaint.h"
#include "framework/editor/look/Theme.h"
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

juce::RectangleList<int> changeArea (const CurveExtents& before, const CurveExtents& after, juce::Rectangle<int> bounds)
{
    juce::RectangleList<int> area;
    zell::curveChangeArea (before, after, bounds, area);
    return area;
}

bool touches (const juce::RectangleList<int>& list, juce::Rectangle<int> r)
{
    for (const auto& a : list)
        if (a.intersects (r))
            return true;
    return false;
}

bool covers (const juce::RectangleList<int>& list, juce::Rectangle<int> r)
{
    juce::RectangleList<int> rest (r);
    rest.subtract (list);
    return rest.isEmpty();
}

TEST (CurveExtents, ABandTakesTheStrokesThatReachIntoItAndTheAreaSpansBothFrames)
{
    const juce::Rectangle<int> bounds (0, 0, 768, 1000);
    constexpr float reach = 3.0f;
    CurveExtents before, after;
    before.clear (768, reach);
    after.clear (768, reach);
    ASSERT_EQ (before.bands(), 128);
    ASSERT_EQ (before.bandWidth(), 6.0f);

    // A flat line at 600 with a spike up to 100 between x = 500 and 540 (bands 83 to 90).
    const juce::Point<float> line[] = { { 0, 600 }, { 500, 600 }, { 520, 100 }, { 540, 600 }, { 768, 600 } };
    before.add (line, 5);
    // The same line 4 units higher, without the spike.
    const juce::Point<float> moved[] = { { 0, 596 }, { 768, 596 } };
    after.add (moved, 2);

    EXPECT_EQ (before.top[86], 100.0f - reach);
    EXPECT_EQ (before.bottom[86], 600.0f + reach);
    EXPECT_EQ (before.top[82], 100.0f - reach) << "a stroke reaches sideways into the band beside it";
    EXPECT_EQ (before.top[81], 600.0f - reach) << "but not past the reach";
    EXPECT_EQ (before.top[100], 600.0f - reach) << "a long segment counts in every band it crosses";

    const auto area = changeArea (before, after, bounds);
    EXPECT_TRUE (covers (area, { 500, 97, 40, 506 })) << "the spike from its tip to the old line";
    EXPECT_TRUE (covers (area, { 0, 593, 768, 10 })) << "both lines everywhere";
    EXPECT_FALSE (touches (area, { 0, 0, 480, 590 }));
    EXPECT_FALSE (touches (area, { 560, 0, 208, 590 }))
        << "the rows above the lines, away from the spike, are left alone";
    EXPECT_FALSE (touches (area, { 0, 604, 768, 396 })) << "and those below them";
    EXPECT_LE (area.getNumRectangles(), 3) << "the bands along the line are one rectangle each side";
    for (const auto& r : area)
        EXPECT_TRUE (bounds.contains (r));
    EXPECT_EQ (areaOf (area), unionArea (area)) << "no rectangle overlaps another";

    // Curves that stand still repaint nothing; a curve that appears repaints where it lies.
    EXPECT_TRUE (changeArea (after, after, bounds).getBounds().getHeight() <= 2 * reach + 1);
    CurveExtents none;
    none.clear (768, reach);
    EXPECT_TRUE (changeArea (none, none, bounds).isEmpty());
    EXPECT_TRUE (covers (changeArea (none, after, bounds), { 0, 593, 768, 6 }));

    // Bad points stay inside the picture's bands and rows.
    const auto nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const juce::Point<float> bad[] = {
        { nan, 5 }, { 1.0e30f, inf }, { -1.0e30f, 20 }, { 100, 1.0e30f }, { 120, -1.0e30f }
    };
    none.add (bad, 5);
    for (const auto& r : changeArea (none, after, bounds))
        EXPECT_TRUE (bounds.contains (r));
    CurveExtents wild;
    wild.clear (768, inf);
    wild.add (line, 5);
    for (const auto& r : changeArea (wild, after, bounds))
        EXPECT_TRUE (bounds.contains (r));
}

// Of a curve drawn before, only the bands its moved segments reach repaint: a moved point shapes the
// outline of its own two segments and, through their corners, of the ones beside them. In those bands
// the rows from the moved segments' highest point down to the lowest point either frame reaches there.
TEST (CurveExtents, OnlyTheBandsAMovedPointReachesRepaint)
{
    const juce::Rectangle<int> bounds (0, 0, 768, 1000);
    constexpr float reach = 3.0f;
    // A line at 600 with a point every 2 units, and a dip to 700 at x = 100.
    std::vector<juce::Point<float>> line;
    for (int i = 0; i <= 384; ++i)
        line.push_back ({ 2.0f * (float) i, i == 50 ? 700.0f : 600.0f });

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        int point;
        float y;                     // its new level
        juce::Rectangle<int> within; // where the repaint lies, from the moved segments' top down
        juce::Rectangle<int> covered;
    };
    // Segments k - 2 ... k + 1 move with point k: x from 2k - 4 to 2k + 4 (within the line), then the
    // reach, in whole bands.
    const Case cases[] = {
        { "up, mid-line", 201, 550.0f, { 390, 547, 24, 56 }, { 390, 547, 24, 56 } },
        { "down, mid-line", 201, 640.0f, { 390, 597, 24, 46 }, { 390, 597, 24, 46 } },
        { "the first point", 0, 580.0f, { 0, 577, 12, 26 }, { 0, 577, 12, 26 } },
        { "the last point", 384, 620.0f, { 756, 597, 12, 26 }, { 756, 597, 12, 26 } },
        { "beside the dip, down to it", 52, 590.0f, { 96, 587, 18, 116 }, { 96, 587, 18, 116 } },
        // Its own two segments from the top, the two beside them at the line.
        { "not a number", 300, nan, { 588, 0, 24, 603 }, { 594, 0, 12, 603 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto moved = line;
        moved[(size_t) c.point].y = c.y;
        CurveExtents before, after;
        before.clear (768, reach);
        after.clear (768, reach);
        before.add (line.data(), (int) line.size(), false);
        after.add (moved.data(), (int) moved.size(), false);
        before.markMoved (line.data(), moved.data(), (int) line.size());
        after.markMoved (moved.data(), line.data(), (int) line.size());
        const auto area = changeArea (before, after, bounds);
        EXPECT_EQ (area.getBounds(), c.within);
        EXPECT_TRUE (covers (area, c.covered));
    }

    // A curve that holds still repaints nothing; one added as moved repaints where it lies.
    CurveExtents still;
    still.clear (768, reach);
    still.add (line.data(), (int) line.size(), false);
    still.markMoved (line.data(), line.data(), (int) line.size());
    EXPECT_TRUE (changeArea (still, still, bounds).isEmpty());
    CurveExtents all;
    all.clear (768, reach);
    all.add (line.data(), (int) line.size());
    EXPECT_TRUE (covers (changeArea (still, all, bounds), { 0, 597, 768, 6 }));
    // Marks are forgotten on request, and the next frame's marks are its own.
    all.clearMoved();
    EXPECT_TRUE (changeArea (still, all, bounds).isEmpty());
}

// Two seconds of a steady 1 kHz tone at toneLevel with a second tone at burstHz, its level at time t
// (in seconds) burstLevel (t).
template <typename Level>
std::vector<float> toneWithBursts (double toneLevel, double burstHz, Level&& burstLevel)
{
    constexpr double rate = zell::test::analyzerRate;
    std::vector<float> signal ((size_t) (2.0 * rate));
    for (size_t i = 0; i < signal.size(); ++i)
    {
        const auto t = (double) i / rate;
        signal[i] = (float) (toneLevel * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t) +
                             burstLevel (t) * std::sin (juce::MathConstants<double>::twoPi * burstHz * t));
    }
    return signal;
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
                    ++pictureVersion;
                }
                return zell::SpectrumAnalyzer::Backdrop{ picture, scale, versioned ? pictureVersion : 0 };
            });
    }

    // The voice into both feeds, the output's scaled by postGain, until the curves are up.
    bool playVoice (float postGain = 1.0f)
    {
        const auto voice = zell::test::sibilantVoice (zell::test::voiceLength, zell::test::analyzerRate);
        auto output = voice;
        for (auto& v : output)
            v *= postGain;
        play (voice, output);
        return runFramesUntil (owner.analyzer, [&] { return owner.analyzer.postChannel().engine.alive >= 1.0f; });
    }

    // The analyzer as it would draw afresh all it shows.
    juce::Image drawnAfresh (float scale)
    {
        ++pictureVersion;
        return zell::test::renderComponent (owner, scale);
    }

    zell::test::AnalyzerBackdrop owner{ preFifo.get(), postFifo.get() };
    juce::Image picture;
    float pictureScale = 0.0f;
    juce::uint64 pictureVersion = 0;
    bool versioned = true;
};

// Frame after frame of a voice: outside what a frame asks to repaint nothing changed, the area
// painted afresh is the new picture, and a voice's frames repaint well under the whole analyzer. Where
// units fall on whole pixels, a paint draws afresh only the part of its frame that the curves moved
// through and it shows; a paint of everything right after draws nothing afresh, and shows the
// picture the analyzer would draw afresh.
TEST_F (CurveRepaint, AFrameChangesNothingOutsideTheAreaItRepaints)
{
    zell::test::DesktopWindow window (owner);
    ASSERT_TRUE (playVoice());
    owner.analyzer.setHover (200.0f); // the peak trace too, once faded in
    ASSERT_TRUE (runFramesUntil (owner.analyzer, [&] { return owner.analyzer.peakTraceVisibility() == 1.0f; }));

    for (const auto scale : { 1.0f, 2.0f, 1.5f })
    {
        const auto inParts = scale == std::round (scale);
        int partial = 0, repainted = 0, frames = 0;
        double drawn = 0.0;
        for (int frame = 0; frame < 40; ++frame)
        {
            SCOPED_TRACE ("frame " + juce::String (frame) + " at " + juce::String (scale));
            const auto shown = zell::test::renderComponent (owner, scale);
            if (!runFrame (owner.analyzer))
                continue;

            const auto& area = owner.analyzer.lastRepaintArea();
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
            if (inParts)
            {
                auto outside = owner.analyzer.lastDrawnArea();
                outside.subtract (devicePixels);
                EXPECT_TRUE (outside.isEmpty()) << "drawn afresh beyond the repaint";
                for (const auto& r : owner.analyzer.lastDrawnArea())
                    drawn += (double) r.getWidth() * r.getHeight();
            }

            const auto next = zell::test::renderComponent (owner, scale);
            if (inParts)
            {
                EXPECT_TRUE (owner.analyzer.lastDrawnArea().isEmpty()) << "nothing was left to draw afresh";
            }
            EXPECT_EQ (zell::test::pixelDifference (composite, next).largest, 0);
            EXPECT_EQ (zell::test::pixelDifference (next, drawnAfresh (scale)).largest, 0);

            ++frames;
            partial += area.getNumRectangles() > 1 || area.getBounds() != owner.analyzer.getLocalBounds() ? 1 : 0;
            repainted += areaOf (area);
        }
        EXPECT_GT (frames, 30);
        EXPECT_EQ (partial, frames) << "the curves alone moved";
        // A voice's harmonics reach from the floor to near the top: the rows above them are left alone.
        const auto plot = (double) frames * zell::test::plotWidth * zell::test::plotHeight;
        EXPECT_LT (repainted, plot * 9 / 10);
        if (inParts)
        {
            EXPECT_GT (drawn, 0.5 * repainted * scale * scale) << "the repaints were drawn";
        }
    }
}

// Bursts of a tone at the top of the axis move the last bin from near the top down a long way and
// back. The fill's edge from that bin down to the floor crosses the last column's rows below the
// curve: what a frame asks to repaint takes them in, so a window shows the picture the analyzer would
// draw afresh.
TEST_F (CurveRepaint, TheLastColumnBelowTheCurveFollowsTheTopBin)
{
    zell::test::DesktopWindow window (owner);
    const auto signal = toneWithBursts (0.1, 19900.0, [] (double t) { return std::fmod (t, 1.0) < 0.25 ? 0.5 : 0.0; });
    play (signal, signal);
    runFrames (owner.analyzer, 60);

    const auto lastBinY = [&]
    {
        const auto& shown = owner.analyzer.postChannel().engine.shown;
        const auto levels = owner.analyzer.displayedLevels();
        const auto h = (float) owner.analyzer.getHeight();
        // Silence is drawn on the floor line, just below the area.
        return juce::jlimit (0.0f, h + 2.0f, (levels.getEnd() - shown.back()) * h / levels.getLength());
    };
    for (const auto scale : { 1.0f, 2.0f })
    {
        float highest = 1.0e9f, lowest = -1.0e9f;
        for (int frame = 0; frame < 120; ++frame)
        {
            SCOPED_TRACE ("frame " + juce::String (frame) + " at " + juce::String (scale));
            const auto shown = zell::test::renderComponent (owner, scale);
            if (!runFrame (owner.analyzer))
                continue;
            highest = std::min (highest, lastBinY());
            lowest = std::max (lowest, lastBinY());
            auto composite = shown.createCopy();
            {
                juce::Graphics g (composite);
                juce::RectangleList<int> devicePixels;
                for (const auto& r : owner.analyzer.lastRepaintArea())
                    devicePixels.add ((r.toFloat() * scale).getSmallestIntegerContainer());
                g.reduceClipRegion (devicePixels);
                g.addTransform (juce::AffineTransform::scale (scale));
                owner.paintEntireComponent (g, true);
            }
            EXPECT_EQ (zell::test::pixelDifference (composite, drawnAfresh (scale)).largest, 0);
        }
        EXPECT_GT (lowest - highest, 0.3f * (float) owner.analyzer.getHeight()) << "the last bin hardly moved";
    }
}

// While a steady tone holds still and bursts swell and fade an octave above it, frames repaint only
// around the bursts: the tone's part of the curves keeps the levels it shows.
TEST_F (CurveRepaint, WhereOnlyPartOfTheSpectrumMovesOnlyThatPartRepaints)
{
    zell::test::DesktopWindow window (owner);
    const auto signal = toneWithBursts (
        0.3, 8000.0,
        [] (double t) { return 0.3 * std::pow (std::sin (juce::MathConstants<double>::pi * 5.0 * t), 2.0); });
    play (signal, signal);
    runFrames (owner.analyzer, 240);

    // Where 5 and 12.5 kHz lie on the screen's axis, and a stroke's reach and a band either side.
    const auto xOf = [&] (float hz)
    {
        const auto& a = owner.analyzer;
        return (float) a.getWidth() * std::log (hz / a.minFrequency) / std::log (a.maxFrequency / a.minFrequency);
    };
    const auto left = xOf (5000.0f) - 14.0f, right = xOf (12500.0f) + 14.0f;
    int repaints = 0;
    for (int frame = 0; frame < 120; ++frame)
    {
        if (!runFrame (owner.analyzer))
            continue;
        ++repaints;
        for (const auto& r : owner.analyzer.lastRepaintArea())
        {
            EXPECT_GE ((float) r.getX(), left) << "frame " << frame << ": " << r.toString();
            EXPECT_LE ((float) r.getRight(), right) << "frame " << frame << ": " << r.toString();
        }
    }
    EXPECT_GT (repaints, 90) << "the bursts did not show frame by frame";
}

// Frames a paint has not yet shown are drawn together by the next paint.
TEST_F (CurveRepaint, FramesNotYetPaintedShowTogether)
{
    zell::test::DesktopWindow window (owner);
    ASSERT_TRUE (playVoice());
    for (const auto scale : { 1.0f, 2.0f })
        for (int round = 0; round < 8; ++round)
        {
            SCOPED_TRACE ("round " + juce::String (round) + " at " + juce::String (scale));
            zell::test::renderComponent (owner, scale);
            for (int frame = 0; frame < 1 + round % 3; ++frame)
                runFrame (owner.analyzer);
            const auto next = zell::test::renderComponent (owner, scale);
            EXPECT_EQ (zell::test::pixelDifference (next, drawnAfresh (scale)).largest, 0);
        }
}

// An owner that draws its picture anew says so with a new version: the analyzer shows it at once,
// wherever it paints. Without versions each paint draws all it shows afresh.
TEST_F (CurveRepaint, AnOwnersNewPictureShowsAtOnce)
{
    zell::test::DesktopWindow window (owner);
    ASSERT_TRUE (playVoice());

    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        runFrame (owner.analyzer);
        zell::test::renderComponent (owner, scale);

        // A new shade across the picture, drawn in place.
        picture.clear ({ 0, picture.getHeight() / 3, picture.getWidth(), picture.getHeight() / 3 },
                       juce::Colour (60, 40, 90));
        ++pictureVersion;
        const auto shown = zell::test::renderComponent (owner, scale);
        versioned = false;
        const auto plain = zell::test::renderComponent (owner, scale);
        EXPECT_EQ (owner.analyzer.lastDrawnArea().getBounds().getWidth(), picture.getWidth()) << "drawn whole";
        EXPECT_EQ (zell::test::pixelDifference (shown, plain).largest, 0);
        versioned = true;
    }
}

// A change of what the curves look like shows in the next paint, with or without a frame between.
TEST_F (CurveRepaint, ALookChangedBetweenFramesShowsAtOnce)
{
    zell::test::DesktopWindow window (owner);
    ASSERT_TRUE (playVoice (0.3f)); // the curves differ: one shown alone is not the other
    zell::analyzerFrozen = true;
    const auto accent = zell::analyzerTheme().accent;

    const std::pair<const char*, std::function<void()>> changes[] = {
        { "view mode", [] { zell::analyzerViewMode = zell::analyzerPostOnly; } },
        { "the other curve alone", [] { zell::analyzerViewMode = zell::analyzerPreOnly; } },
        { "range", [] { zell::analyzerRange = 90.0f; } },
        { "opacity", [this] { owner.analyzer.spectrumOpacity = 0.5f; } },
        { "theme", [] { zell::analyzerTheme().accent.primary = juce::Colour (0xff30c0a0); } },
    };
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto& [name, change] : changes)
        {
            SCOPED_TRACE (juce::String (name) + " at " + juce::String (scale));
            if (juce::String (name) == "the other curve alone")
                zell::analyzerViewMode = zell::analyzerPostOnly;
            zell::test::renderComponent (owner, scale);
            change();
            const auto next = zell::test::renderComponent (owner, scale);
            EXPECT_EQ (zell::test::pixelDifference (next, drawnAfresh (scale)).largest, 0);
            zell::resetAnalyzerSettings();
            zell::analyzerFrozen = true;
            owner.analyzer.spectrumOpacity = 0.85f;
            zell::analyzerTheme().accent = accent;
        }
}

// Anything but the levels changing repaints the whole analyzer.
TEST_F (CurveRepaint, AViewChangeOrAFadeRepaintsTheWholeAnalyzer)
{
    zell::test::DesktopWindow window (owner);
    ASSERT_TRUE (playVoice());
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
        ASSERT_TRUE (runFramesUntil (
            owner.analyzer, [&]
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
