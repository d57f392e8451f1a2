// The de-esser's whole editor drawn with the software renderer while a sibilant voice runs through the
// processor on an audio thread of its own, in real time. Needs an X display (xvfb-run).
//   editorSteadyFrame/<scale %>   one full offscreen frame while analyzer, meters and readout move
//   editorSteadyWindowFrame/<scale %>  the same frame as a window's repaint of the whole editor draws it:
//                                 its ARGB image cleared, the context the window's look and feel makes
//   editorFirstFrame/<scale %>    the first frame of a new editor, every cache cold
//   editorLiveResizeFrame/<scale %>  one step of a live resize around the scale: the new size laid out and
//                                 the whole editor drawn as a window's repaint draws it, the caches held at
//                                 the pixel scale they had when the drag began
//   editorCpu/<scale %>/<audio>   the editor's share of a core over 10 s in a real window at the
//                                 display rate: the voice playing (2), silence playing (1), or the
//                                 transport stopped, no blocks at all (0)
//   editorRestingFrame/<scale %>  the editor's own work in one display frame at rest (transport stopped,
//                                 everything settled): its frame clock's tick, on screen, nothing painted
//   editorPicture/<scale %>       one full frame after a fixed input and fixed frame times, written to
//                                 <build>/snapshots/editor-picture-<scale>.png: two builds given the same
//                                 input draw the same frame, so their pictures can be compared pixel by pixel
#include <benchmark/benchmark.h>

#include <memory>

#include "framework/editor/common/VBlankAttachment.h"
#include "plugin/editor/QuellEditor.h"
#include "plugin/processor/QuellProcessor.h"
#include "tests/support/GuiTestSupport.h"

// Last: it brings Xlib, whose macros clash with JUCE's headers.
#include "bench/EditorBenchSupport.h"

namespace
{
using zell::bench::Audio;
using zell::bench::initialiseJuce;
constexpr double sampleRate = zell::bench::editorSampleRate;
constexpr int blockSize = zell::bench::editorBlockSize;

// The processor, prepared, with an audio thread that plays the voice (or silence) through it.
struct RunningDeesser
{
    explicit RunningDeesser (Audio audioToPlay)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        audio = std::make_unique<zell::bench::AudioThread> (processor, audioToPlay);
    }

    ~RunningDeesser() { audio.reset(); }

    quell::QuellProcessor processor;
    std::unique_ptr<zell::bench::AudioThread> audio;
};

std::unique_ptr<quell::QuellEditor> openEditor (quell::QuellProcessor& processor, float scale)
{
    std::unique_ptr<quell::QuellEditor> editor (dynamic_cast<quell::QuellEditor*> (processor.createEditor()));
    editor->setSize (juce::roundToInt (820 * scale), juce::roundToInt (560 * scale));
    return editor;
}

// The editor at a scale in percent on the desktop, so its display-rate callbacks run, over a processor
// playing the audio.
struct ShownEditor
{
    ShownEditor (Audio audio, int scalePercent)
        : deesser ((initialiseJuce(), audio))
        , editor (openEditor (deesser.processor, (float) scalePercent / 100.0f))
        , window (*editor)
    {
    }

    RunningDeesser deesser;
    std::unique_ptr<quell::QuellEditor> editor;
    zell::test::DesktopWindow window;
};

// Full frames of the editor while the analyzer, meters and readout move; paint (editor, image) draws one.
template <typename Paint>
void steadyFrames (benchmark::State& state, juce::Image::PixelFormat format, Paint&& paint)
{
    const ShownEditor shown (Audio::voice, (int) state.range (0));
    auto& editor = shown.editor;
    juce::Image frame (format, editor->getWidth(), editor->getHeight(), true);
    zell::test::pumpFrames (*editor, 90); // warmed up: curves, meters and readout running

    for (auto _ : state)
    {
        state.PauseTiming();
        zell::bench::runHostLoop (1.0 / 60.0);
        state.ResumeTiming();
        paint (*editor, frame);
    }
}

void editorSteadyFrame (benchmark::State& state)
{
    steadyFrames (state, juce::Image::RGB,
                  [] (juce::Component& editor, juce::Image& frame)
                  {
                      juce::Graphics g (frame);
                      editor.paintEntireComponent (g, true);
                  });
}

// As a window's repaint of the whole editor draws it: the window's ARGB image cleared, then painted
// through the context its look and feel makes for a window.
void editorSteadyWindowFrame (benchmark::State& state)
{
    steadyFrames (state, juce::Image::ARGB,
                  [] (juce::Component& editor, juce::Image& frame)
                  {
                      const juce::RectangleList<int> whole (frame.getBounds());
                      frame.clear (frame.getBounds());
                      const auto context = editor.getLookAndFeel().createGraphicsContext (frame, {}, whole);
                      juce::Graphics g (*context);
                      editor.paintEntireComponent (g, true);
                  });
}

void editorFirstFrame (benchmark::State& state)
{
    initialiseJuce();
    const float scale = (float) state.range (0) / 100.0f;
    RunningDeesser deesser (Audio::voice);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = openEditor (deesser.processor, scale);
        juce::Image frame (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
        state.ResumeTiming();
        {
            juce::Graphics g (frame);
            editor->paintEntireComponent (g, true);
        }
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

void editorLiveResizeFrame (benchmark::State& state)
{
    const ShownEditor shown (Audio::voice, (int) state.range (0));
    auto& editor = *shown.editor;
    zell::test::pumpFrames (editor, 90);
    const int baseWidth = editor.getWidth(), baseHeight = editor.getHeight();
    // A drag a few percent either side of the size, one step a frame.
    constexpr int steps = 16;
    int step = 0;
    juce::Image frame (juce::Image::ARGB, baseWidth * 11 / 10 + 1, baseHeight * 11 / 10 + 1, true);
    for (auto _ : state)
    {
        state.PauseTiming();
        zell::bench::runHostLoop (1.0 / 60.0);
        const int k = step < steps ? step : 2 * steps - step;
        step = (step + 1) % (2 * steps);
        const float grow = 1.0f + 0.1f * ((float) k / steps - 0.5f);
        state.ResumeTiming();
        editor.setSize (juce::roundToInt ((float) baseWidth * grow), juce::roundToInt ((float) baseHeight * grow));
        const juce::Rectangle<int> area (editor.getWidth(), editor.getHeight());
        const juce::RectangleList<int> whole (area);
        frame.clear (area);
        const auto context = editor.getLookAndFeel().createGraphicsContext (frame, {}, whole);
        juce::Graphics g (*context);
        editor.paintEntireComponent (g, true);
    }
    state.counters["liveResize"] = editor.liveResize ? 1.0 : 0.0;
}

void editorCpu (benchmark::State& state)
{
    const ShownEditor shown ((Audio) state.range (1), (int) state.range (0));
    zell::bench::runHostLoop (3.0); // meters and spectrum come to rest with silence
    double cpu = 0.0;
    for (auto _ : state)
    {
        const double start = zell::bench::threadCpuSeconds();
        zell::bench::runHostLoop (10.0);
        cpu = zell::bench::threadCpuSeconds() - start;
    }
    state.counters["corePercent"] = 100.0 * cpu / 10.0;
}

void editorRestingFrame (benchmark::State& state)
{
    const ShownEditor shown (Audio::stopped, (int) state.range (0));
    zell::bench::runHostLoop (3.0); // the opening fades and paints are done
    // The window's own frames do not run meanwhile: the loop is not pumped.
    auto& clock = shown.editor->frameClock;
    double now = zell::VBlankAttachment::nowSeconds();
    for (auto _ : state)
        clock.tick (now += 0.01);
    state.counters["clients"] = clock.numClients();
}

// Two seconds of the voice through the processor, two blocks per display frame, and every frame's
// update called with a fixed time step: the frame depends on nothing but the input.
void playFixedFrames (quell::QuellEditor& editor, quell::QuellProcessor& processor)
{
    const auto signal = zell::bench::makeSibilantPattern (sampleRate, 2);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    // Longer than the longest frame step after the window's own frames, so the first step is fixed too.
    juce::Thread::sleep (200);
    const double start = zell::VBlankAttachment::nowSeconds();
    int position = 0;
    for (int frame = 1; frame <= 120; ++frame)
    {
        for (int b = 0; b < 2; ++b, position += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, signal, ch, position, blockSize);
            processor.processBlock (block, midi);
        }
        const double t = start + frame / 48000.0 * 2 * blockSize;
        editor.screen.updateFrame (t);
        editor.screen.getAnalyzer().updateFrame (t);
        editor.outputStrip.updateFrame (t);
    }
}

// The pointer goes to the screen's corner, outside the window, so no control is hovered.
void movePointerAway()
{
    if (auto* display = XOpenDisplay (nullptr))
    {
        XWarpPointer (display, 0, DefaultRootWindow (display), 0, 0, 0, 0, 0, 0);
        XSync (display, False);
        XCloseDisplay (display);
    }
}

void editorPicture (benchmark::State& state)
{
    movePointerAway();
    ShownEditor shown (Audio::stopped, (int) state.range (0));
    auto& editor = shown.editor;
    // Knobs glide to their values and the header's polls (the A/B state) run first.
    zell::test::pumpPastTimer (1500);
    playFixedFrames (*editor, shown.deesser.processor);
    juce::Image frame (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        editor->paintEntireComponent (g, true);
    }
    juce::File file (juce::String (ZELL_SNAPSHOT_DIR) + "/editor-picture-" + juce::String (state.range (0)) + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (frame, out);
}

void scales (benchmark::internal::Benchmark* b)
{
    b->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
}

} // namespace

BENCHMARK (editorSteadyFrame)->Apply (scales)->MinTime (2.0);
BENCHMARK (editorSteadyWindowFrame)->Apply (scales)->MinTime (2.0);
BENCHMARK (editorFirstFrame)->Apply (scales)->Iterations (20);
BENCHMARK (editorLiveResizeFrame)->Apply (scales)->MinTime (2.0);
BENCHMARK (editorCpu)->Apply (zell::bench::cpuCases);
BENCHMARK (editorPicture)->Apply (scales)->MinTime (1.0);
BENCHMARK (editorRestingFrame)->Apply (scales)->Unit (benchmark::kMicrosecond);
