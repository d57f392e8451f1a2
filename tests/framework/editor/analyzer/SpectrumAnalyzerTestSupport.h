#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/editor/analyzer/SpectrumAnalyzer.h"
#include "framework/editor/look/Palette.h"
#include "tests/support/AnalyzerSignals.h"
#include "tests/support/GuiTestSupport.h"

// What the analyzer's view tests share: the screen it sits on, two feeds played in lockstep frame by
// frame, and the process-wide view settings put back before and after each test.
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
    // A display frame's worth of audio at 60 frames a second, pushed in two blocks as a host's
    // audio thread would.
    static constexpr int samplesPerFrame = (int) (analyzerRate / 60.0);
    static constexpr int blockSize = samplesPerFrame / 2;

    SpectrumAnalyzerFixture()
    {
        resetAnalyzerSettings();
        preFifo->sampleRate = analyzerRate;
        postFifo->sampleRate = analyzerRate;
    }

    ~SpectrumAnalyzerFixture() override { resetAnalyzerSettings(); }

    // The two signals, looped, from one feeder: each frame pushes the same stretch of both into
    // their feeds, whether or not the analyzer reads them (a disabled feed drops it, a full one
    // keeps what fits), and then runs the analyzer's frame 1/60 s after the last. Frames and their
    // times are counted, not waited for, so a frame sees the same audio however fast the machine.
    void play (std::vector<float> preSignal, std::vector<float> postSignal)
    {
        preSignalPlaying = std::move (preSignal);
        postSignalPlaying = std::move (postSignal);
        samplesPlayed = 0;
    }

    // Two different pink noises.
    void playPinkNoise() { play (pinkNoise ((int) analyzerRate, 3), pinkNoise ((int) analyzerRate, 4)); }

    void stopPlaying() { play ({}, {}); }

    // One frame after a frame's worth of audio; true when the analyzer asked for a repaint.
    bool runFrame (SpectrumAnalyzer& analyzer)
    {
        for (int b = 0; b < samplesPerFrame / blockSize; ++b)
        {
            pushBlock (*preFifo, preSignalPlaying);
            pushBlock (*postFifo, postSignalPlaying);
            samplesPlayed += blockSize;
        }
        // From now on: frames the window system ran before (at the moment they ran) come earlier.
        frameTime = frameTime > 0.0 ? frameTime + 1.0 / 60.0 : VBlankAttachment::nowSeconds();
        return analyzer.updateFrame (frameTime);
    }

    void runFrames (SpectrumAnalyzer& analyzer, int count)
    {
        for (int i = 0; i < count; ++i)
            runFrame (analyzer);
    }

    // Frames until the condition holds, at most the given number; says whether it held.
    template <typename Condition>
    bool runFramesUntil (SpectrumAnalyzer& analyzer, Condition&& condition, int maxFrames = 600)
    {
        for (int i = 0; i < maxFrames && !condition(); ++i)
            runFrame (analyzer);
        return condition();
    }

    // 128 KB of samples each: kept off the stack.
    std::unique_ptr<AnalyzerFifo> preFifo = std::make_unique<AnalyzerFifo>();
    std::unique_ptr<AnalyzerFifo> postFifo = std::make_unique<AnalyzerFifo>();
    // Samples of each signal played so far, the same for both.
    long long samplesPlayed = 0;

private:
    void pushBlock (AnalyzerFifo& fifo, const std::vector<float>& signal)
    {
        if (signal.empty())
            return;
        // A looped signal wraps sample by sample, so the loop point adds no click of its own.
        for (int i = 0; i < blockSize; ++i)
            block.setSample (0, i, signal[(size_t) ((samplesPlayed + i) % (long long) signal.size())]);
        fifo.push (block);
    }

    std::vector<float> preSignalPlaying, postSignalPlaying;
    juce::AudioBuffer<float> block{ 1, blockSize };
    double frameTime = 0.0;
};
} // namespace zell::test
