#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "tests/framework/editor/analyzer/SpectrumAnalyzerTestSupport.h"

// Pictures of the analyzer at the de-esser screen's plot size, saved for a person to look at, each
// with a check of what the picture should show.
namespace
{
using zell::test::analyzerRate;
using Screen = zell::test::AnalyzerBackdrop;

constexpr int sibilancePeriod = (int) (zell::test::sibilantCycleSeconds * analyzerRate);

std::vector<float> withHighShelf (std::vector<float> signal, float gain)
{
    juce::IIRFilter shelf;
    shelf.setCoefficients (juce::IIRCoefficients::makeHighShelf (analyzerRate, 5000.0, 0.7, gain));
    shelf.processSamples (signal.data(), (int) signal.size());
    return signal;
}

class SpectrumAnalyzerSnapshotTest : public zell::test::SpectrumAnalyzerFixture
{
protected:
    // Runs the analyzer for 1.5 s of frames, then until the voice is at the given point of its cycle
    // (the S is from 0.6 to 1), and freezes the picture there.
    void freezeAt (zell::SpectrumAnalyzer& analyzer, double cyclePoint)
    {
        runFrames (analyzer, 90);
        const auto target = (long long) (cyclePoint * sibilancePeriod);
        ASSERT_TRUE (runFramesUntil (analyzer,
                                     [&]
                                     {
                                         const auto at = samplesPlayed % sibilancePeriod;
                                         return at >= target && at < target + samplesPerFrame;
                                     }));
        zell::analyzerFrozen = true;
        runFrames (analyzer, 2);
    }
};
} // namespace

TEST_F (SpectrumAnalyzerSnapshotTest, PinkNoisePreAndPost)
{
    // Post is the noise with its top turned down 6 dB, as a de-esser's shelf would.
    Screen screen (preFifo.get(), postFifo.get());
    zell::test::DesktopWindow window (screen);
    const auto noise = zell::test::pinkNoise ((int) analyzerRate * 2);
    play (noise, withHighShelf (noise, 0.5f));
    runFrames (screen.analyzer, 90);
    zell::analyzerFrozen = true;
    runFrames (screen.analyzer, 2);

    zell::test::saveSnapshot (zell::test::renderComponent (screen), "analyzer-pink-noise-pre-post");
    zell::test::saveSnapshot (zell::test::renderComponent (screen, 2.0f), "analyzer-pink-noise-pre-post-200");

    const auto lowGap = zell::test::preOverPostIn (screen.analyzer, 200.0f, 1000.0f);
    const auto highGap = zell::test::preOverPostIn (screen.analyzer, 10000.0f, 16000.0f);
    EXPECT_NEAR (lowGap, 0.0f, 0.5f) << "pre and post differ below the shelf";
    EXPECT_NEAR (highGap, 6.0f, 1.5f) << "the shelf's 6 dB does not show above 10 kHz";
}

TEST_F (SpectrumAnalyzerSnapshotTest, SibilantVoicePreAndPostAndPostOnly)
{
    Screen screen (preFifo.get(), postFifo.get());
    screen.likeTheDeesserScreen();
    zell::test::DesktopWindow window (screen);
    play (zell::test::sibilantVoice (zell::test::voiceLength, analyzerRate),
          zell::test::sibilantVoice (zell::test::voiceLength, analyzerRate, 0.2f));
    freezeAt (screen.analyzer, 0.8);

    zell::test::saveSnapshot (zell::test::renderComponent (screen), "analyzer-sibilant-pre-post");
    zell::test::saveSnapshot (zell::test::renderComponent (screen, 2.0f), "analyzer-sibilant-pre-post-200");
    const auto sibilanceGap = zell::test::preOverPostIn (screen.analyzer, 5500.0f, 8500.0f);
    const auto voiceGap = zell::test::preOverPostIn (screen.analyzer, 300.0f, 3000.0f);
    EXPECT_GT (sibilanceGap, 8.0f) << "the turned-down S does not show";
    EXPECT_NEAR (voiceGap, 0.0f, 1.0f) << "the voice itself differs between pre and post";

    // The same moment with post only: the pre curve's faint shape is gone.
    zell::analyzerViewMode = zell::analyzerPostOnly;
    screen.analyzer.repaint();
    zell::test::saveSnapshot (zell::test::renderComponent (screen), "analyzer-sibilant-post-only");
}

TEST_F (SpectrumAnalyzerSnapshotTest, FrozenWithThePeakTrace)
{
    // Frozen in the vowel, 300 ms after an S: the curve has fallen back, the peak trace still holds
    // the S above it.
    Screen screen (preFifo.get(), postFifo.get());
    screen.likeTheDeesserScreen();
    zell::test::DesktopWindow window (screen);
    play (zell::test::sibilantVoice (zell::test::voiceLength, analyzerRate),
          zell::test::sibilantVoice (zell::test::voiceLength, analyzerRate, 0.5f));
    screen.analyzer.setHover (400.0f);
    freezeAt (screen.analyzer, 0.5);
    ASSERT_GT (screen.analyzer.peakTraceVisibility(), 0.99f);

    zell::test::saveSnapshot (zell::test::renderComponent (screen), "analyzer-frozen-peak-trace");
    zell::test::saveSnapshot (zell::test::renderComponent (screen, 2.0f), "analyzer-frozen-peak-trace-200");
    const auto& post = screen.analyzer.postChannel().engine;
    for (size_t i = 0; i < post.display.size(); ++i)
        ASSERT_GE (post.peakDisplay[i], post.display[i]) << "bin " << i;
    EXPECT_GT (zell::test::meanIn (screen.analyzer, post.peakDisplay, 5500.0f, 8500.0f) -
                   zell::test::meanIn (screen.analyzer, post.display, 5500.0f, 8500.0f),
               4.0f)
        << "the peak trace does not hold the S";
}
