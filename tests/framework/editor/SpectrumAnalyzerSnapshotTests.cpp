#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "framework/editor/Palette.h"
#include "framework/editor/SpectrumAnalyzer.h"
#include "tests/support/AnalyzerSignals.h"
#include "tests/support/GuiTestSupport.h"

// Pictures of the analyzer at the de-esser screen's plot size, saved for a person to look at, each
// with a check of what the picture should show.
namespace
{
using zell::SpectrumAnalyzer;
using zell::test::FifoFeeder;

constexpr double sampleRate = 48000.0;
constexpr int sibilancePeriod = (int) (zell::test::sibilantCycleSeconds * sampleRate);
// Whole cycles of the voice, so a looped voice runs on without a seam.
const int voiceLength = (int) (5 * zell::test::sibilantCycleSeconds * sampleRate);

struct Screen : juce::Component
{
    Screen (zell::AnalyzerFifo* pre, zell::AnalyzerFifo* post)
        : analyzer (pre, post)
    {
        addAndMakeVisible (analyzer);
        setSize (680, 284);
    }

    // As the de-esser screen sets it up.
    void likeTheDeesserScreen()
    {
        analyzer.minFrequency = 200.0f;
        analyzer.maxFrequency = 20000.0f;
        analyzer.minDb = -72.0f;
        analyzer.maxDb = -6.0f;
        analyzer.spectrumOpacity = 0.85f;
    }

    void resized() override { analyzer.setBounds (getLocalBounds()); }
    void paint (juce::Graphics& g) override { g.fillAll (zell::palette::ink); }

    SpectrumAnalyzer analyzer;
};

std::vector<float> withHighShelf (std::vector<float> signal, float gain)
{
    juce::IIRFilter shelf;
    shelf.setCoefficients (juce::IIRCoefficients::makeHighShelf (sampleRate, 5000.0, 0.7, gain));
    shelf.processSamples (signal.data(), (int) signal.size());
    return signal;
}

// Mean of a curve over the display bins whose centres lie in a band.
float meanIn (const SpectrumAnalyzer& analyzer, const std::vector<float>& values, float fromHz, float toHz)
{
    const auto n = (int) values.size();
    double sum = 0.0;
    int count = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto fc = analyzer.minFrequency *
                        std::pow (analyzer.maxFrequency / analyzer.minFrequency, ((float) i + 0.5f) / (float) n);
        if (fc >= fromHz && fc <= toHz)
        {
            sum += values[(size_t) i];
            ++count;
        }
    }
    return count > 0 ? (float) (sum / count) : 0.0f;
}

class SpectrumAnalyzerSnapshotTest : public ::testing::Test
{
protected:
    SpectrumAnalyzerSnapshotTest()
    {
        zell::resetAnalyzerSettings();
        preFifo->sampleRate = sampleRate;
        postFifo->sampleRate = sampleRate;
    }

    ~SpectrumAnalyzerSnapshotTest() override { zell::resetAnalyzerSettings(); }

    void play (std::vector<float> preSignal, std::vector<float> postSignal)
    {
        preFeed = std::make_unique<FifoFeeder> (*preFifo, std::move (preSignal), 512, true, sampleRate);
        postFeed = std::make_unique<FifoFeeder> (*postFifo, std::move (postSignal), 512, true, sampleRate);
    }

    // Runs the analyzer for a while, then until the voice is at the given point of its cycle (the S
    // is from 0.6 to 1), and freezes the picture there.
    void freezeAt (double cyclePoint, int warmUpMs = 1500)
    {
        zell::test::pumpMessages (warmUpMs);
        const auto target = (long long) (cyclePoint * sibilancePeriod);
        ASSERT_TRUE (zell::test::pumpUntil (
            [&]
            {
                const auto at = postFeed->samplesPushed() % sibilancePeriod;
                return at >= target && at < target + 1024;
            },
            2000));
        zell::analyzerFrozen = true;
        zell::test::pumpMessages (40);
    }

    std::unique_ptr<zell::AnalyzerFifo> preFifo = std::make_unique<zell::AnalyzerFifo>();
    std::unique_ptr<zell::AnalyzerFifo> postFifo = std::make_unique<zell::AnalyzerFifo>();
    std::unique_ptr<FifoFeeder> preFeed, postFeed;
};
} // namespace

TEST_F (SpectrumAnalyzerSnapshotTest, PinkNoisePreAndPost)
{
    // Post is the noise with its top turned down 6 dB, as a de-esser's shelf would.
    Screen screen (preFifo.get(), postFifo.get());
    zell::test::DesktopWindow window (screen);
    const auto noise = zell::test::pinkNoise ((int) sampleRate * 2);
    play (noise, withHighShelf (noise, 0.5f));
    zell::test::pumpMessages (1500);
    zell::analyzerFrozen = true;
    zell::test::pumpMessages (40);

    zell::test::saveSnapshot (zell::test::renderComponent (screen), "analyzer-pink-noise-pre-post");
    zell::test::saveSnapshot (zell::test::renderComponent (screen, 2.0f), "analyzer-pink-noise-pre-post-200");

    const auto& a = screen.analyzer;
    const auto lowGap = meanIn (a, a.preChannel().engine.display, 200.0f, 1000.0f) -
                        meanIn (a, a.postChannel().engine.display, 200.0f, 1000.0f);
    const auto highGap = meanIn (a, a.preChannel().engine.display, 10000.0f, 16000.0f) -
                         meanIn (a, a.postChannel().engine.display, 10000.0f, 16000.0f);
    EXPECT_NEAR (lowGap, 0.0f, 0.5f) << "pre and post differ below the shelf";
    EXPECT_NEAR (highGap, 6.0f, 1.5f) << "the shelf's 6 dB does not show above 10 kHz";
}

TEST_F (SpectrumAnalyzerSnapshotTest, SibilantVoicePreAndPostAndPostOnly)
{
    Screen screen (preFifo.get(), postFifo.get());
    screen.likeTheDeesserScreen();
    zell::test::DesktopWindow window (screen);
    play (zell::test::sibilantVoice (voiceLength, sampleRate),
          zell::test::sibilantVoice (voiceLength, sampleRate, 0.2f));
    freezeAt (0.8);

    zell::test::saveSnapshot (zell::test::renderComponent (screen), "analyzer-sibilant-pre-post");
    zell::test::saveSnapshot (zell::test::renderComponent (screen, 2.0f), "analyzer-sibilant-pre-post-200");
    const auto& a = screen.analyzer;
    const auto sibilanceGap = meanIn (a, a.preChannel().engine.display, 5500.0f, 8500.0f) -
                              meanIn (a, a.postChannel().engine.display, 5500.0f, 8500.0f);
    const auto voiceGap = meanIn (a, a.preChannel().engine.display, 300.0f, 3000.0f) -
                          meanIn (a, a.postChannel().engine.display, 300.0f, 3000.0f);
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
    play (zell::test::sibilantVoice (voiceLength, sampleRate),
          zell::test::sibilantVoice (voiceLength, sampleRate, 0.5f));
    screen.analyzer.setHover (400.0f);
    freezeAt (0.5);
    ASSERT_GT (screen.analyzer.peakTraceVisibility(), 0.99f);

    zell::test::saveSnapshot (zell::test::renderComponent (screen), "analyzer-frozen-peak-trace");
    zell::test::saveSnapshot (zell::test::renderComponent (screen, 2.0f), "analyzer-frozen-peak-trace-200");
    const auto& post = screen.analyzer.postChannel().engine;
    for (size_t i = 0; i < post.display.size(); ++i)
        ASSERT_GE (post.peakDisplay[i], post.display[i]) << "bin " << i;
    EXPECT_GT (meanIn (screen.analyzer, post.peakDisplay, 5500.0f, 8500.0f) -
                   meanIn (screen.analyzer, post.display, 5500.0f, 8500.0f),
               4.0f)
        << "the peak trace does not hold the S";
}
