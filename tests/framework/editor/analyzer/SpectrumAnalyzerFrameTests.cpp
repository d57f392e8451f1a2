#include <gtest/gtest.h>

#include "framework/editor/look/ScreenDrawing.h"
#include "tests/framework/editor/analyzer/SpectrumAnalyzerTestSupport.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/PixelDifference.h"

namespace
{
using zell::SpectrumAnalyzer;

// An owner that draws a picture of its own under the analyzer as the de-esser screen does: cached at
// the paint's pixel scale and copied pixel for pixel. The picture varies everywhere, so a backdrop
// taken from the wrong place shows.
struct Owner : juce::Component
{
    Owner (zell::AnalyzerFifo* pre, zell::AnalyzerFifo* post)
        : analyzer (pre, post)
    {
        analyzer.minFrequency = 200.0f;
        analyzer.maxFrequency = 20000.0f;
        analyzer.minDb = -72.0f;
        analyzer.maxDb = -6.0f;
        analyzer.spectrumOpacity = 0.85f;
        addAndMakeVisible (analyzer);
        setSize (724, 304);
    }

    void useBackdrop (bool use)
    {
        if (use)
            analyzer.setBackdrop (
                [this] (float scale) {
                    return SpectrumAnalyzer::Backdrop{ pictureAt (scale), scale, version };
                });
        else
            analyzer.setBackdrop (nullptr);
    }

    const juce::Image& pictureAt (float scale)
    {
        if (picture.isNull() || scale != pictureScale)
        {
            picture = juce::Image (juce::Image::RGB, juce::roundToInt ((float) getWidth() * scale),
                                   juce::roundToInt ((float) getHeight() * scale), false);
            juce::Graphics g (picture);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setGradientFill (juce::ColourGradient (juce::Colour (12, 12, 18), 0.0f, 0.0f, juce::Colour (40, 30, 60),
                                                     (float) getWidth(), (float) getHeight(), false));
            g.fillAll();
            g.setColour (juce::Colours::white.withAlpha (0.1f));
            for (int x = 0; x < getWidth(); x += 7)
                g.fillRect ((float) x, 0.0f, 1.0f, (float) getHeight());
            pictureScale = scale;
            ++version;
        }
        return picture;
    }

    void paint (juce::Graphics& g) override
    {
        const auto s = g.getInternalContext().getPhysicalPixelScaleFactor();
        zell::drawCachedImage (g, *this, pictureAt (s), {}, s);
    }

    void resized() override { analyzer.setBounds (22, 10, 680, 284); }

    SpectrumAnalyzer analyzer;
    juce::Image picture;
    float pictureScale = 0.0f;
    juce::uint64 version = 0;
};

class SpectrumAnalyzerFrame : public zell::test::SpectrumAnalyzerFixture
{
protected:
    void runUntilBothCurvesAreUp (SpectrumAnalyzer& analyzer)
    {
        playPinkNoise();
        EXPECT_TRUE (runFramesUntil (
            analyzer,
            [&] { return analyzer.preChannel().engine.alive > 0.0f && analyzer.postChannel().engine.alive > 0.0f; }));
        analyzer.setHover (300.0f);
        runFrames (analyzer, 30); // the curves settle and the peak trace fades in
    }
};

TEST_F (SpectrumAnalyzerFrame, TheFrameOverItsOwnersPictureIsThePictureOfTheAnalyzerOverItsOwner)
{
    Owner owner (preFifo.get(), postFifo.get());
    zell::test::DesktopWindow window (owner);
    runUntilBothCurvesAreUp (owner.analyzer);
    zell::analyzerFrozen = true; // the same curves in every picture below

    for (const auto scale : { 1.0f, 1.25f, 2.0f })
    {
        SCOPED_TRACE (scale);
        owner.useBackdrop (false);
        EXPECT_FALSE (owner.analyzer.isOpaque());
        const auto drawnOverOwner = zell::test::renderComponent (owner, scale);
        owner.useBackdrop (true);
        EXPECT_TRUE (owner.analyzer.isOpaque());
        const auto asOneFrame = zell::test::renderComponent (owner, scale);
        zell::test::saveSnapshot (asOneFrame, "analyzer-frame-" + juce::String (juce::roundToInt (scale * 100)));

        // The fills agree within 2 levels; the strokes' edges are drawn by area, JUCE's by scanline,
        // and may differ more, in a few pixels along the lines.
        const auto d = zell::test::pixelDifference (asOneFrame, drawnOverOwner);
        EXPECT_LE (d.largest, 40);
        EXPECT_LT (d.beyondTwo, asOneFrame.getWidth() * asOneFrame.getHeight() / 100);
    }
}

TEST_F (SpectrumAnalyzerFrame, AFrameChangesWithTheViewModeAndRangeAtOnce)
{
    Owner owner (preFifo.get(), postFifo.get());
    owner.useBackdrop (true);
    zell::test::DesktopWindow window (owner);
    runUntilBothCurvesAreUp (owner.analyzer);
    zell::analyzerFrozen = true;

    // Each picture after a settings change against the same analyzer drawn the plain way.
    const auto check = [&] (const char* what)
    {
        SCOPED_TRACE (what);
        zell::test::renderComponent (owner); // the frame's caches warm in the earlier settings
        owner.useBackdrop (true);
        const auto frame = zell::test::renderComponent (owner);
        owner.useBackdrop (false);
        const auto plain = zell::test::renderComponent (owner);
        owner.useBackdrop (true);
        EXPECT_LT (zell::test::pixelDifference (frame, plain).beyondTwo, frame.getWidth() * frame.getHeight() / 100);
    };
    check ("pre and post");
    zell::analyzerViewMode = zell::analyzerPostOnly;
    check ("post only");
    zell::analyzerViewMode = zell::analyzerPreOnly;
    check ("pre only");
    zell::analyzerRange = 120.0f;
    check ("range 120 dB");
    zell::analyzerViewMode = zell::analyzerOff;
    check ("off");
}

TEST_F (SpectrumAnalyzerFrame, PaintingFramesAllocatesNothingOnceRunning)
{
    Owner owner (preFifo.get(), postFifo.get());
    owner.useBackdrop (true);
    zell::test::DesktopWindow window (owner);
    runUntilBothCurvesAreUp (owner.analyzer);
    // Faded in: from here on a frame repaints where the curves moved, band by band.
    ASSERT_TRUE (runFramesUntil (owner.analyzer, [&] { return owner.analyzer.peakTraceVisibility() == 1.0f; }));

    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        juce::Image image (juce::Image::RGB, juce::roundToInt (724 * scale), juce::roundToInt (304 * scale), false);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        const auto frame = [&]
        {
            runFrame (owner.analyzer);
            owner.analyzer.paint (g); // the frame, drawn into a context of its own
        };
        frame(); // the caches at this scale
        frame();

        // JUCE's renderer makes a clip region for each image it draws: that much a frame may cost.
        const juce::Image same (juce::Image::RGB, juce::roundToInt (680 * scale), juce::roundToInt (284 * scale), true);
        std::size_t blit = 0;
        {
            zell::test::ScopedAllocationCounter counter;
            zell::drawCachedImage (g, owner.analyzer, same, {}, scale);
            blit = counter.allocations();
        }
        zell::test::ScopedAllocationCounter counter;
        for (int i = 0; i < 30; ++i)
            frame();
        // Frames the window has not painted yet, drawn with the next.
        for (int i = 0; i < 30; ++i)
        {
            runFrame (owner.analyzer);
            frame();
        }
        EXPECT_EQ (counter.allocations(), 60 * blit) << "beyond the blit of the frame";
    }
}
} // namespace
