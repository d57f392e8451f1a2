#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "tests/framework/editor/analyzer/SpectrumAnalyzerTestSupport.h"
#include "tests/support/AllocationGuard.h"

namespace
{
using zell::SpectrumAnalyzer;
using zell::test::analyzerRate;
using zell::test::plotHeight;
using zell::test::plotWidth;
using Backdrop = zell::test::AnalyzerBackdrop;

std::vector<float> tone (double frequency, float amplitude = 0.25f)
{
    std::vector<float> out ((size_t) analyzerRate);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] =
            amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) i / analyzerRate);
    return out;
}

// The x of the display bin whose centre is nearest the frequency, on the analyzer's own axis.
int columnOf (const SpectrumAnalyzer& analyzer, float frequency)
{
    const auto n = analyzer.displayBins();
    const auto bin = (int) std::floor ((float) n * std::log (frequency / analyzer.minFrequency) /
                                       std::log (analyzer.maxFrequency / analyzer.minFrequency));
    return 2 * bin + 1;
}

// How far the brightest pixel within two columns of x stands above the ink, 0 to 255. Only the upper
// two thirds count, where a tone's peak is and the skirts of the other tone never reach.
int brightnessNear (const juce::Image& image, int x)
{
    int brightest = 0;
    for (int cx = std::max (0, x - 2); cx <= std::min (image.getWidth() - 1, x + 2); ++cx)
        for (int y = 0; y < image.getHeight() * 2 / 3; ++y)
        {
            const auto c = image.getPixelAt (cx, y);
            brightest = std::max (brightest, (int) std::max ({ c.getRed(), c.getGreen(), c.getBlue() }));
        }
    return brightest - zell::palette::ink.getRed();
}

bool onlyInk (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getARGB() != zell::palette::ink.getARGB())
                return false;
    return true;
}

enum class Look
{
    none,
    subdued,
    full
};

const char* nameOf (Look look)
{
    return look == Look::none ? "none" : look == Look::subdued ? "subdued" : "full";
}

// The full style's stroke is the bright accent at 0.9; the subdued pre curve a faint line at 0.16.
Look lookOf (int brightness)
{
    return brightness < 8 ? Look::none : brightness < 100 ? Look::subdued : Look::full;
}

class SpectrumAnalyzerTest : public zell::test::SpectrumAnalyzerFixture
{
protected:
    // Frames until every shown curve is up, then 300 ms of frames more so the curves settle.
    void waitUntilRunning (SpectrumAnalyzer& analyzer)
    {
        const auto running = [&]
        {
            const auto shown = zell::shownCurves (zell::analyzerViewMode.load(), analyzer.preChannel().fifo != nullptr,
                                                  analyzer.postChannel().fifo != nullptr);
            return (!shown.pre || analyzer.preChannel().engine.alive > 0.0f) &&
                   (!shown.post || analyzer.postChannel().engine.alive > 0.0f);
        };
        EXPECT_TRUE (runFramesUntil (analyzer, running)) << "the analyzer never started";
        runFrames (analyzer, 18);
    }
};
} // namespace

TEST_F (SpectrumAnalyzerTest, EachViewModeDrawsItsCurvesInTheirStyle)
{
    // Pre carries a 1 kHz tone, post a 5 kHz tone, so each curve shows in its own columns. With
    // one feed, that feed is drawn in the full style in every mode but Off.
    struct Case
    {
        bool hasPre, hasPost;
        int mode;
        Look pre, post;
    };
    const Case cases[] = {
        { true, true, zell::analyzerPrePost, Look::subdued, Look::full },
        { true, true, zell::analyzerPostOnly, Look::none, Look::full },
        { true, true, zell::analyzerPreOnly, Look::full, Look::none },
        { true, true, zell::analyzerOff, Look::none, Look::none },
        { false, true, zell::analyzerPrePost, Look::none, Look::full },
        { false, true, zell::analyzerPostOnly, Look::none, Look::full },
        { false, true, zell::analyzerPreOnly, Look::none, Look::full },
        { false, true, zell::analyzerOff, Look::none, Look::none },
        { true, false, zell::analyzerPrePost, Look::full, Look::none },
        { true, false, zell::analyzerPostOnly, Look::full, Look::none },
        { true, false, zell::analyzerPreOnly, Look::full, Look::none },
        { true, false, zell::analyzerOff, Look::none, Look::none },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.hasPre ? "pre " : "") << (c.hasPost ? "post " : "") << "feed(s), mode "
                                         << c.mode);
        zell::analyzerViewMode = c.mode;
        // Fast ballistics: the skirts of each tone's onset are gone by the time of the picture.
        zell::analyzerSpeed = zell::analyzerFast;
        Backdrop backdrop (c.hasPre ? preFifo.get() : nullptr, c.hasPost ? postFifo.get() : nullptr);
        zell::test::DesktopWindow window (backdrop);
        play (tone (1000.0), tone (5000.0));
        waitUntilRunning (backdrop.analyzer);

        const auto image = zell::test::renderComponent (backdrop);
        zell::test::saveSnapshot (image, juce::String ("analyzer-style-") + (c.hasPre ? "pre" : "") +
                                             (c.hasPost ? "post" : "") + "-mode" + juce::String (c.mode));
        const auto preLook = lookOf (brightnessNear (image, columnOf (backdrop.analyzer, 1000.0f)));
        const auto postLook = lookOf (brightnessNear (image, columnOf (backdrop.analyzer, 5000.0f)));
        EXPECT_EQ (preLook, c.pre) << "pre curve drawn " << nameOf (preLook) << ", expected " << nameOf (c.pre);
        EXPECT_EQ (postLook, c.post) << "post curve drawn " << nameOf (postLook) << ", expected " << nameOf (c.post);
        // A hidden curve's feed is not fed.
        if (c.hasPre)
        {
            EXPECT_EQ (preFifo->enabled.load(), c.pre != Look::none);
        }
        if (c.hasPost)
        {
            EXPECT_EQ (postFifo->enabled.load(), c.post != Look::none);
        }
    }
}

TEST_F (SpectrumAnalyzerTest, OffStopsBothFeedsOnTheNextFrameAndPaintsNothing)
{
    Backdrop backdrop (preFifo.get(), postFifo.get());
    zell::test::DesktopWindow window (backdrop);
    playPinkNoise();
    ASSERT_TRUE (
        runFramesUntil (backdrop.analyzer, [&] { return backdrop.analyzer.postChannel().engine.alive > 0.0f; }));

    zell::analyzerViewMode = zell::analyzerOff;
    runFrame (backdrop.analyzer);
    ASSERT_FALSE (preFifo->enabled.load() || postFifo->enabled.load())
        << "a frame went by and the audio thread still feeds the analyzer";

    // The audio goes on; none of it may come.
    const auto preQueued = preFifo->fifo.getNumReady(), postQueued = postFifo->fifo.getNumReady();
    runFrames (backdrop.analyzer, 12);
    EXPECT_EQ (preFifo->fifo.getNumReady(), preQueued);
    EXPECT_EQ (postFifo->fifo.getNumReady(), postQueued);
    EXPECT_TRUE (onlyInk (zell::test::renderComponent (backdrop))) << "curves painted while off";

    // Back on: both feeds again.
    zell::analyzerViewMode = zell::analyzerPrePost;
    runFrame (backdrop.analyzer);
    EXPECT_TRUE (preFifo->enabled.load() && postFifo->enabled.load());
}

TEST_F (SpectrumAnalyzerTest, FreezeHoldsTheCurvesWhileTheHoverFadeStillMoves)
{
    Backdrop backdrop (preFifo.get(), postFifo.get());
    zell::test::DesktopWindow window (backdrop);
    play (zell::test::sibilantVoice (zell::test::voiceLength, analyzerRate),
          zell::test::sibilantVoice (zell::test::voiceLength, analyzerRate, 0.2f));
    waitUntilRunning (backdrop.analyzer);

    zell::analyzerFrozen = true;
    runFrames (backdrop.analyzer, 3);
    const auto& post = backdrop.analyzer.postChannel().engine;
    const auto display = post.display, peaks = post.peakDisplay;
    const auto before = zell::test::renderComponent (backdrop);

    backdrop.analyzer.setHover (300.0f);
    runFrames (backdrop.analyzer, 48);
    EXPECT_EQ (post.display, display) << "the curve moved while frozen";
    EXPECT_EQ (post.peakDisplay, peaks) << "the peak trace moved while frozen";
    EXPECT_GT (backdrop.analyzer.peakTraceVisibility(), 0.9f) << "the hover fade stood still while frozen";
    EXPECT_FALSE (onlyInk (before));
    // Nothing was read, so the audio thread filled the feed to the brim.
    EXPECT_EQ (postFifo->fifo.getNumReady(), zell::AnalyzerFifo::capacity - 1);

    // Unfrozen, the next frame takes everything the feed still holds and the curve moves on.
    zell::analyzerFrozen = false;
    runFrame (backdrop.analyzer);
    EXPECT_LT (postFifo->fifo.getNumReady(), 4096) << "the first frame after the freeze left the held audio";
    EXPECT_TRUE (runFramesUntil (backdrop.analyzer, [&] { return post.display != display; }));
    EXPECT_GT (post.alive, 0.0f) << "the curve faded out after a long freeze";
}

TEST_F (SpectrumAnalyzerTest, RangeSettingCountsDownFromTheTop)
{
    // The de-esser screen's levels: -72 to -6 dB.
    SpectrumAnalyzer analyzer (preFifo.get(), postFifo.get());
    analyzer.minDb = -72.0f;
    analyzer.maxDb = -6.0f;

    struct Case
    {
        float range, bottom;
    };
    for (const auto& c :
         { Case{ 0.0f, -72.0f }, Case{ 60.0f, -66.0f }, Case{ 90.0f, -96.0f }, Case{ 120.0f, -126.0f } })
    {
        zell::analyzerRange = c.range;
        EXPECT_EQ (analyzer.displayedLevels(), juce::Range<float> (c.bottom, -6.0f)) << "range " << c.range << " dB";
    }
}

TEST_F (SpectrumAnalyzerTest, TheRangeItemsChangeThePicture)
{
    // The 90 dB range on an analyzer whose own range is 90 dB (-84 to 6) looks like the default;
    // 60 dB stretches the same curves.
    Backdrop backdrop (preFifo.get(), postFifo.get());
    zell::test::DesktopWindow window (backdrop);
    playPinkNoise();
    waitUntilRunning (backdrop.analyzer);
    zell::analyzerFrozen = true;
    runFrames (backdrop.analyzer, 3);

    const auto atDefault = zell::test::renderComponent (backdrop);
    zell::analyzerRange = 90.0f;
    const auto at90 = zell::test::renderComponent (backdrop);
    zell::analyzerRange = 60.0f;
    const auto at60 = zell::test::renderComponent (backdrop);

    int differing90 = 0, differing60 = 0;
    for (int y = 0; y < plotHeight; ++y)
        for (int x = 0; x < plotWidth; ++x)
        {
            differing90 += atDefault.getPixelAt (x, y) != at90.getPixelAt (x, y) ? 1 : 0;
            differing60 += atDefault.getPixelAt (x, y) != at60.getPixelAt (x, y) ? 1 : 0;
        }
    EXPECT_EQ (differing90, 0);
    EXPECT_GT (differing60, 1000);
}

TEST_F (SpectrumAnalyzerTest, TwoEditorsShareTheViewSettings)
{
    auto otherPre = std::make_unique<zell::AnalyzerFifo>(), otherPost = std::make_unique<zell::AnalyzerFifo>();
    Backdrop first (preFifo.get(), postFifo.get());
    Backdrop second (otherPre.get(), otherPost.get());
    zell::test::DesktopWindow firstWindow (first), secondWindow (second);
    ASSERT_TRUE (otherPre->enabled.load());

    // "Show post only", chosen in the first editor's menu.
    const auto menu = first.analyzer.createSettingsMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "Show post only")
            it.getItem().action();

    first.analyzer.updateFrame (zell::VBlankAttachment::nowSeconds());
    second.analyzer.updateFrame (zell::VBlankAttachment::nowSeconds());
    EXPECT_FALSE (otherPre->enabled.load()) << "after a frame, the second editor's analyzer still reads its pre feed";
    EXPECT_TRUE (otherPost->enabled.load());
    EXPECT_FALSE (preFifo->enabled.load());

    // And the second editor's menu shows the choice ticked.
    const auto secondMenu = second.analyzer.createSettingsMenu();
    for (juce::PopupMenu::MenuItemIterator it (secondMenu); it.next();)
        if (it.getItem().text.startsWith ("Show"))
        {
            EXPECT_EQ (it.getItem().isTicked, it.getItem().text == "Show post only") << it.getItem().text;
        }
}

TEST_F (SpectrumAnalyzerTest, OnePixelWideGivesOneBinAndZeroWidthUpdatesNothing)
{
    playPinkNoise();
    {
        Backdrop narrow (nullptr, postFifo.get(), 1, plotHeight);
        zell::test::DesktopWindow window (narrow);
        EXPECT_EQ (narrow.analyzer.displayBins(), 1);
        EXPECT_TRUE (
            runFramesUntil (narrow.analyzer, [&] { return narrow.analyzer.postChannel().engine.alive > 0.0f; }));
        EXPECT_EQ (narrow.analyzer.postChannel().engine.display.size(), 1u);
        EXPECT_GT (narrow.analyzer.postChannel().engine.display[0], zell::SpectrumEngine::floorDb);
        zell::test::renderComponent (narrow);
    }
    {
        Backdrop empty (nullptr, postFifo.get(), 40, plotHeight, 0);
        zell::test::DesktopWindow window (empty);
        ASSERT_TRUE (empty.analyzer.isShowing());
        runFrames (empty.analyzer, 12);
        EXPECT_TRUE (empty.analyzer.postChannel().engine.display.empty()) << "an analyzer of no width laid out bins";
        EXPECT_GT (postFifo->fifo.getNumReady(), 4800) << "an analyzer of no width read its feed";
    }
}

TEST_F (SpectrumAnalyzerTest, PeakTraceFadesInOverAbout120MsOfHover)
{
    Backdrop backdrop (preFifo.get(), postFifo.get());
    zell::test::DesktopWindow window (backdrop);
    auto& analyzer = backdrop.analyzer;
    play ({ 0.0f }, zell::test::sibilantVoice (zell::test::voiceLength, analyzerRate));
    waitUntilRunning (analyzer);
    zell::analyzerFrozen = true;

    const auto frames = [&] (int count) { runFrames (analyzer, count); };
    frames (10);
    EXPECT_EQ (analyzer.peakTraceVisibility(), 0.0f) << "peak trace visible without a hover";
    const auto withoutHover = zell::test::renderComponent (backdrop);

    analyzer.setHover (200.0f);
    frames (7); // 117 ms: one time constant
    EXPECT_NEAR (analyzer.peakTraceVisibility(), 1.0f - std::exp (-1.0f), 0.03f);
    frames (30);
    EXPECT_GT (analyzer.peakTraceVisibility(), 0.98f);

    const auto withHover = zell::test::renderComponent (backdrop);
    int differing = 0;
    for (int y = 0; y < plotHeight; ++y)
        for (int x = 0; x < plotWidth; ++x)
            differing += withoutHover.getPixelAt (x, y) != withHover.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 200) << "no peak trace drawn while hovered";

    analyzer.setHover (std::nullopt);
    frames (60);
    EXPECT_LT (analyzer.peakTraceVisibility(), 0.001f);
}

TEST_F (SpectrumAnalyzerTest, FramesAllocateNothingOnceRunning)
{
    Backdrop backdrop (preFifo.get(), postFifo.get());
    zell::test::DesktopWindow window (backdrop);
    playPinkNoise();
    waitUntilRunning (backdrop.analyzer);
    backdrop.analyzer.setHover (100.0f);

    zell::test::ScopedAllocationCounter counter;
    runFrames (backdrop.analyzer, 60);
    EXPECT_EQ (counter.allocations(), 0u);
}

TEST_F (SpectrumAnalyzerTest, DestroyingTheAnalyzerStopsBothFeeds)
{
    {
        SpectrumAnalyzer analyzer (preFifo.get(), postFifo.get());
        EXPECT_TRUE (preFifo->enabled.load());
        EXPECT_TRUE (postFifo->enabled.load());
        bool clicks = true, childClicks = true;
        analyzer.getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks || childClicks) << "the analyzer takes the owner's clicks";
    }
    EXPECT_FALSE (preFifo->enabled.load());
    EXPECT_FALSE (postFifo->enabled.load());
}

TEST_F (SpectrumAnalyzerTest, ARestingAnalyzerRepaintsNothingButShowsAViewChoiceAtOnce)
{
    // Three pictures that stand still: the data stopped and the curves faded, the picture frozen,
    // and the analyzer off. Frames are stepped directly, so only the analyzer's own repaint
    // requests count, not the window system's.
    enum class Rest
    {
        dataStopped,
        frozen,
        off
    };
    for (const auto rest : { Rest::dataStopped, Rest::frozen, Rest::off })
    {
        SCOPED_TRACE (rest == Rest::dataStopped ? "data stopped" : rest == Rest::frozen ? "frozen" : "off");
        zell::resetAnalyzerSettings();
        Backdrop backdrop (preFifo.get(), postFifo.get());
        zell::test::DesktopWindow window (backdrop);
        auto& analyzer = backdrop.analyzer;
        playPinkNoise();
        waitUntilRunning (analyzer);

        const auto frame = [&] { return runFrame (analyzer); };
        ASSERT_TRUE (frame()) << "a running analyzer does not repaint";

        if (rest == Rest::dataStopped)
        {
            stopPlaying();
            for (int i = 0;
                 i < 120 && (analyzer.preChannel().engine.alive > 0.0f || analyzer.postChannel().engine.alive > 0.0f);
                 ++i)
                frame();
            ASSERT_EQ (analyzer.postChannel().engine.alive, 0.0f) << "the curves did not fade out";
        }
        else if (rest == Rest::frozen)
        {
            zell::analyzerFrozen = true;
        }
        else
        {
            zell::analyzerViewMode = zell::analyzerOff;
        }

        // The frame that puts the last change on screen, then nothing.
        frame();
        frame();
        for (int i = 0; i < 30; ++i)
            ASSERT_FALSE (frame()) << "frame " << i << " of a resting analyzer repainted";

        // A range chosen now is on screen by the next frame, frozen or not, and once.
        zell::analyzerRange = 60.0f;
        EXPECT_TRUE (frame()) << "the range change is not shown";
        EXPECT_FALSE (frame());
    }
}

// Curves falling through the floor line all look alike there; frozen on their way down, then shown
// with a wider range, they are drawn where they stand, within a quarter of a pixel, not where they
// crossed the old floor.
TEST_F (SpectrumAnalyzerTest, ARangeChosenWhileFrozenDrawsTheStandingCurvesWhereTheyAre)
{
    Backdrop backdrop (preFifo.get(), postFifo.get());
    zell::test::DesktopWindow window (backdrop);
    auto& analyzer = backdrop.analyzer;
    play (tone (1000.0), tone (1000.0, 0.1f));
    waitUntilRunning (analyzer);
    runFrames (analyzer, 30);
    const std::vector<float> silence ((size_t) analyzerRate, 0.0f);
    play (silence, silence);
    runFrames (analyzer, 20);
    zell::analyzerFrozen = true;
    runFrames (analyzer, 2);

    zell::analyzerRange = 120.0f;
    runFrame (analyzer);
    const auto levels = analyzer.displayedLevels();
    const auto quarterPixel = levels.getLength() / (float) analyzer.getHeight() / 4.0f;
    for (const auto* channel : { &analyzer.preChannel(), &analyzer.postChannel() })
    {
        const auto& engine = channel->engine;
        int belowTheOldFloor = 0;
        for (size_t i = 0; i < engine.display.size(); ++i)
        {
            if (engine.display[i] < levels.getStart())
                continue; // under the area in this view too
            belowTheOldFloor += engine.display[i] < analyzer.minDb ? 1 : 0;
            ASSERT_LT (std::abs (engine.shown[i] - engine.display[i]), quarterPixel)
                << "bin " << i << " is drawn at " << engine.shown[i] << " dB for " << engine.display[i] << " dB";
        }
        EXPECT_GT (belowTheOldFloor, 50) << "the curves did not fall under the old floor";
    }
}

TEST_F (SpectrumAnalyzerTest, SwitchingOffWhileFrozenClearsThePicture)
{
    Backdrop backdrop (preFifo.get(), postFifo.get());
    zell::test::DesktopWindow window (backdrop);
    playPinkNoise();
    waitUntilRunning (backdrop.analyzer);
    zell::analyzerFrozen = true;

    runFrames (backdrop.analyzer, 2);
    ASSERT_FALSE (onlyInk (zell::test::renderComponent (backdrop)));

    zell::analyzerViewMode = zell::analyzerOff;
    EXPECT_TRUE (runFrame (backdrop.analyzer)) << "the frozen curves stay on screen";
    EXPECT_TRUE (onlyInk (zell::test::renderComponent (backdrop)));
}

TEST_F (SpectrumAnalyzerTest, SilenceSitsJustBelowTheVisibleArea)
{
    // Running curves on digital silence: on the floor, tilted or not, they lie below the bottom
    // edge, so no line is drawn along it.
    Backdrop backdrop (preFifo.get(), postFifo.get());
    backdrop.likeTheDeesserScreen();
    zell::test::DesktopWindow window (backdrop);
    play (std::vector<float> (4800, 0.0f), std::vector<float> (4800, 0.0f));
    waitUntilRunning (backdrop.analyzer);
    ASSERT_EQ (backdrop.analyzer.postChannel().engine.alive, 1.0f);

    EXPECT_TRUE (onlyInk (zell::test::renderComponent (backdrop)));
    EXPECT_TRUE (onlyInk (zell::test::renderComponent (backdrop, 2.0f)));
}
