#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/editor/look/Palette.h"
#include "framework/editor/analyzer/SpectrumAnalyzer.h"
#include "tests/support/AnalyzerSignals.h"
#include "tests/support/GuiTestSupport.h"

// What the analyzer's view tests share: the screen it sits on, two feeds played like a host's audio
// thread, and the process-wide view settings put back before and after each test.
namespace zell::test
{
constexpr double analyzerRate = 48000.0;
constexpr int plotWidth = 680, plotHeight = 284;
// Whole cycles of the voice, so a looped voice runs on without a seam.
const int voiceLength = (int) (5 * sibilantCycleSeconds * analyzerRate);

// The screen behind the analyzer: ink, as on a plug-in's display. The analyzer fills it, unless
// given a width of its own.
struct AnalyzerBackdrop : juce::Component
{
    AnalyzerBackdrop (AnalyzerFifo* pre, AnalyzerFifo* post, int width = plotWidth, int height = plotHeight,
                      int analyzerWidthToUse = -1)
        : analyzer (pre, post)
        , analyzerWidth (analyzerWidthToUse)
    {
        addAndMakeVisible (analyzer);
        setSize (width, height);
    }

    // The de-esser screen's axes and opacity.
    void likeTheDeesserScreen()
    {
        analyzer.minFrequency = 200.0f;
        analyzer.maxFrequency = 20000.0f;
        analyzer.minDb = -72.0f;
        analyzer.maxDb = -6.0f;
        analyzer.spectrumOpacity = 0.85f;
    }

    void resized() override { analyzer.setBounds (0, 0, analyzerWidth < 0 ? getWidth() : analyzerWidth, getHeight()); }

    void paint (juce::Graphics& g) override { g.fillAll (palette::ink); }

    SpectrumAnalyzer analyzer;
    int analyzerWidth;
};

// Mean of a curve over the display bins whose centres lie in a band.
inline float meanIn (const SpectrumAnalyzer& analyzer, const std::vector<float>& values, float fromHz, float toHz)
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

// How far the pre curve stands above the post curve in a band, on average.
inline float preOverPostIn (const SpectrumAnalyzer& analyzer, float fromHz, float toHz)
{
    return meanIn (analyzer, analyzer.preChannel().engine.display, fromHz, toHz) -
           meanIn (analyzer, analyzer.postChannel().engine.display, fromHz, toHz);
}

class SpectrumAnalyzerFixture : public ::testing::Test
{
protected:
    SpectrumAnalyzerFixture()
    {
        resetAnalyzerSettings();
        preFifo->sampleRate = analyzerRate;
        postFifo->sampleRate = analyzerRate;
    }

    ~SpectrumAnalyzerFixture() override
    {
        stopPlaying();
        resetAnalyzerSettings();
    }

    // Plays the two signals, looped, in 512-sample blocks in real time, as a host's audio thread
    // does: pushed whether or not an analyzer reads.
    void play (std::vector<float> preSignal, std::vector<float> postSignal)
    {
        stopPlaying();
        preFeed = std::make_unique<FifoFeeder> (*preFifo, std::move (preSignal), 512, true, analyzerRate);
        postFeed = std::make_unique<FifoFeeder> (*postFifo, std::move (postSignal), 512, true, analyzerRate);
    }

    // Two different pink noises.
    void playPinkNoise() { play (pinkNoise ((int) analyzerRate, 3), pinkNoise ((int) analyzerRate, 4)); }

    void stopPlaying()
    {
        preFeed.reset();
        postFeed.reset();
    }

    // 128 KB of samples each: kept off the stack.
    std::unique_ptr<AnalyzerFifo> preFifo = std::make_unique<AnalyzerFifo>();
    std::unique_ptr<AnalyzerFifo> postFifo = std::make_unique<AnalyzerFifo>();
    std::unique_ptr<FifoFeeder> preFeed, postFeed;
};
} // namespace zell::test
