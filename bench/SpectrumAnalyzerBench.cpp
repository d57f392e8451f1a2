// One display frame of the spectrum analyzer: updateFrame (draining both feeds, at most one FFT per
// feed, the display bins) and painting the view at the de-esser screen's plot size, 680 x 284
// design units, at 100 % and 200 %, over ink or as one opaque frame over a backdrop. Two feeds at
// 48 kHz, 800 new samples each per frame (60 Hz).
// The audio thread's pushes happen outside the timed part. Needs an X display (the analyzer only
// updates while it is showing): run under xvfb-run, else these benchmarks skip.
//   msPerFrame      message-thread time per display frame, in milliseconds
//   corePercent60Hz percent of one core that 60 frames a second cost
#include <algorithm>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/SibilantSignal.h"
#include "framework/editor/analyzer/SpectrumAnalyzer.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/look/WindowRenderer.h"
#include "tests/support/AnalyzerSignals.h"

// Last: Xlib defines macros (None, Bool) that clash with the headers above.
#include <X11/Xlib.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int samplesPerFrame = 800;
constexpr int plotWidth = 680, plotHeight = 284;

// Xlib's default handler would end the process on the errors a window without a window manager
// can raise.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// The analyzer updates only while it is on screen; without a display these benchmarks skip.
bool haveDisplay()
{
    static const bool found = []
    {
        auto* display = XOpenDisplay (nullptr);
        if (display != nullptr)
            XCloseDisplay (display);
        return display != nullptr;
    }();
    return found;
}

void initialiseJuceGui()
{
    static const auto handlerInstalled = XSetErrorHandler (ignoreXError);
    juce::ignoreUnused (handlerInstalled);
    // Never destroyed: the benchmark library ends the process after JUCE's own statics are gone.
    static auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiser);
}

// What the two feeds carry: pink noise before and the voice after (the whole spectrum moving), the
// voice in both (as a host plays it through the de-esser), or digital silence (as while a host plays
// silence).
enum class Feeds
{
    noiseAndVoice,
    voice,
    silence
};

// The analyzer on the desktop with both feeds and their signals, as inside the de-esser's editor.
struct AnalyzerRig
{
    explicit AnalyzerRig (Feeds feeds = Feeds::noiseAndVoice)
    {
        for (auto* fifo : { preFifo.get(), postFifo.get() })
            fifo->sampleRate = sampleRate;
        const auto pattern = zell::bench::makeSibilantPattern (sampleRate, 1);
        post.assign (pattern.getReadPointer (0), pattern.getReadPointer (0) + pattern.getNumSamples());
        pre = feeds == Feeds::voice ? post : zell::test::pinkNoise ((int) (zell::bench::patternSeconds * sampleRate));
        if (feeds == Feeds::silence)
        {
            std::fill (post.begin(), post.end(), 0.0f);
            std::fill (pre.begin(), pre.end(), 0.0f);
        }

        analyzer = std::make_unique<zell::SpectrumAnalyzer> (preFifo.get(), postFifo.get());
        analyzer->minFrequency = 200.0f;
        analyzer->maxFrequency = 20000.0f;
        analyzer->minDb = -72.0f;
        analyzer->maxDb = -6.0f;
        analyzer->spectrumOpacity = 0.85f;
        analyzer->setBounds (0, 0, plotWidth, plotHeight);
        analyzer->addToDesktop (0);
        analyzer->setVisible (true);
    }

    ~AnalyzerRig() { analyzer->removeFromDesktop(); }

    // The audio thread's part of one frame: 800 samples into each feed.
    void feed()
    {
        for (auto [fifo, signal] : { std::pair{ preFifo.get(), &pre }, std::pair{ postFifo.get(), &post } })
        {
            for (int i = 0; i < samplesPerFrame; ++i)
                block.setSample (0, i, (*signal)[(position + (size_t) i) % signal->size()]);
            fifo->push (block);
        }
        position += samplesPerFrame;
    }

    void frame() { analyzer->updateFrame (time += 1.0 / 60.0); }

    // Frames with their audio, untimed: the layout is made and both curves are running.
    void runFor (int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            feed();
            frame();
        }
    }

    std::unique_ptr<zell::AnalyzerFifo> preFifo = std::make_unique<zell::AnalyzerFifo>();
    std::unique_ptr<zell::AnalyzerFifo> postFifo = std::make_unique<zell::AnalyzerFifo>();
    std::vector<float> pre, post;
    juce::AudioBuffer<float> block{ 1, samplesPerFrame };
    size_t position = 0;
    double time = zell::VBlankAttachment::nowSeconds();
    std::unique_ptr<zell::SpectrumAnalyzer> analyzer;
};

void reportPerFrame (benchmark::State& state)
{
    // Rate counters divide by the CPU time; inverted, they give time per unit.
    state.counters["msPerFrame"] = benchmark::Counter ((double) state.iterations() * 1.0e-3,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["corePercent60Hz"] = benchmark::Counter ((double) state.iterations() / 6000.0,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Timed frames after a warm-up: the audio of each frame is pushed untimed, then the frame and
// whatever follows it on the message thread run timed.
template <typename AfterFrame>
void timeFrames (benchmark::State& state, AnalyzerRig& rig, AfterFrame&& afterFrame)
{
    rig.runFor (120);
    for (auto _ : state)
    {
        state.PauseTiming();
        rig.feed();
        state.ResumeTiming();
        rig.frame();
        afterFrame();
    }
    reportPerFrame (state);
}

void BM_SpectrumAnalyzerUpdateFrame (benchmark::State& state)
{
    if (!haveDisplay())
    {
        state.SkipWithError ("needs an X display (run under xvfb-run)");
        return;
    }
    initialiseJuceGui();
    AnalyzerRig rig (state.range (0) == 1 ? Feeds::silence : Feeds::noiseAndVoice);
    timeFrames (state, rig, [] {});
}

// updateFrame and a repaint of the whole view: over the screen's ink (onBackdrop 0), or as the
// de-esser screen draws it (onBackdrop 1), opaque over its owner's picture (here plain ink at the
// device scale), backdrop and curves in one frame of its own; or that frame in a window's repaint of
// what the frame asked for (onBackdrop 2), through the window's renderer and its clip. Noise before
// the voice moves the whole spectrum every frame; BM_SpectrumAnalyzerVoiceFrame has the voice in both
// feeds, as a host plays it, where only parts of the curves move from frame to frame.
void analyzerFrame (benchmark::State& state, Feeds feeds)
{
    if (!haveDisplay())
    {
        state.SkipWithError ("needs an X display (run under xvfb-run)");
        return;
    }
    initialiseJuceGui();
    const auto scale = (float) state.range (0) / 100.0f;
    const auto onBackdrop = state.range (1) != 0;
    const auto inRepaint = state.range (1) == 2;
    AnalyzerRig rig (feeds);
    rig.analyzer->setHover (300.0f); // the peak trace too: the dearest picture
    juce::Image backdrop (juce::Image::RGB, (int) (plotWidth * scale), (int) (plotHeight * scale), false);
    backdrop.clear (backdrop.getBounds(), zell::palette::ink);
    if (onBackdrop)
        rig.analyzer->setBackdrop ([&] (float) { return zell::SpectrumAnalyzer::Backdrop{ backdrop, scale, 1 }; });
    juce::Image image (juce::Image::ARGB, backdrop.getWidth(), backdrop.getHeight(), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    double shown = 0.0, frames = 0.0;
    juce::RectangleList<int> clip;
    timeFrames (state, rig,
                [&]
                {
                    if (!inRepaint)
                    {
                        if (!onBackdrop)
                            g.fillAll (zell::palette::ink);
                        rig.analyzer->paint (g);
                        return;
                    }
                    clip = rig.analyzer->lastRepaintArea();
                    clip.scaleAll (scale);
                    zell::WindowRenderer renderer (image, {}, clip);
                    juce::Graphics window (renderer);
                    window.addTransform (juce::AffineTransform::scale (scale));
                    rig.analyzer->paint (window);
                    for (const auto& r : clip)
                        shown += (double) r.getWidth() * r.getHeight();
                    frames += 1.0;
                });
    if (inRepaint && frames > 0.0)
        state.counters["shownPercent"] = 100.0 * shown / (frames * image.getWidth() * image.getHeight());
}

void BM_SpectrumAnalyzerFrame (benchmark::State& state)
{
    analyzerFrame (state, Feeds::noiseAndVoice);
}

void BM_SpectrumAnalyzerVoiceFrame (benchmark::State& state)
{
    analyzerFrame (state, Feeds::voice);
}
} // namespace

// The frame's update alone, with the voice (0) or with silence playing (1).
BENCHMARK (BM_SpectrumAnalyzerUpdateFrame)->Arg (0)->Arg (1)->ArgName ("silent")->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SpectrumAnalyzerFrame)
    ->ArgsProduct ({ { 100, 200 }, { 0, 1, 2 } })
    ->ArgNames ({ "scalePercent", "onBackdrop" })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SpectrumAnalyzerVoiceFrame)
    ->ArgsProduct ({ { 100, 200 }, { 2 } })
    ->ArgNames ({ "scalePercent", "onBackdrop" })
    ->Unit (benchmark::kMicrosecond);
