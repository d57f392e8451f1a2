// The de-esser's whole editor drawn with the software renderer while a sibilant voice runs through the
// processor on an audio thread of its own, in real time. Needs an X display (xvfb-run).
//   editorSteadyFrame/<scale %>   one full offscreen frame while analyzer, meters and readout move
//   editorFirstFrame/<scale %>    the first frame of a new editor, every cache cold
//   editorCpu/<scale %>/<audio>   the editor's share of a core over 10 s in a real window at the
//                                 display rate: the voice playing (2), silence playing (1), or the
//                                 transport stopped, no blocks at all (0)
#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "bench/SibilantSignal.h"
#include "plugin/editor/QuellEditor.h"
#include "plugin/processor/QuellProcessor.h"
#include "tests/support/GuiTestSupport.h"

// Last: Xlib's macros clash with JUCE's headers.
#include <X11/Xlib.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// Windows closed while the server still sends events for them raise X errors; the handler goes in
// before JUCE's GUI starts.
[[maybe_unused]] const bool xErrorHandlerInstalled = (XSetErrorHandler (ignoreXError), true);

void initialiseJuce()
{
    // Never destroyed: the benchmark library ends the process after JUCE's own statics are gone.
    static auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiser);
}

// The message loop as a host runs it: blocked in the system's wait until a message, a timer or an X
// event is due (the tests' pump polls, which would be measured instead of the editor).
void runMessageLoop (double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + 1000.0 * seconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

enum class Audio
{
    stopped,
    silence,
    voice
};

// The processor with an audio thread that plays the voice (or silence) through it in real time.
class RunningDeesser
{
public:
    explicit RunningDeesser (Audio audioToPlay)
        : signal (zell::bench::makeSibilantPattern (sampleRate, 2))
        , playSibilance (audioToPlay == Audio::voice)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        if (audioToPlay != Audio::stopped)
            audio = std::thread ([this] { run(); });
    }

    ~RunningDeesser()
    {
        stop = true;
        if (audio.joinable())
            audio.join();
    }

    quell::QuellProcessor processor;

private:
    void run()
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        const auto period = std::chrono::duration<double> (blockSize / sampleRate);
        auto next = std::chrono::steady_clock::now();
        int position = 0;
        while (!stop)
        {
            block.clear();
            if (playSibilance)
            {
                if (position + blockSize > signal.getNumSamples())
                    position = 0;
                for (int ch = 0; ch < 2; ++ch)
                    block.copyFrom (ch, 0, signal, ch, position, blockSize);
                position += blockSize;
            }
            processor.processBlock (block, midi);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioBuffer<float> signal;
    const bool playSibilance;
    std::atomic<bool> stop{ false };
    std::thread audio;
};

std::unique_ptr<quell::QuellEditor> openEditor (quell::QuellProcessor& processor, float scale)
{
    std::unique_ptr<quell::QuellEditor> editor (dynamic_cast<quell::QuellEditor*> (processor.createEditor()));
    editor->setSize (juce::roundToInt (820 * scale), juce::roundToInt (560 * scale));
    return editor;
}

void editorSteadyFrame (benchmark::State& state)
{
    initialiseJuce();
    const float scale = (float) state.range (0) / 100.0f;
    RunningDeesser deesser (Audio::voice);
    auto editor = openEditor (deesser.processor, scale);
    // On the desktop, so the display-rate callbacks run and the analyzer, meters and readout move.
    zell::test::DesktopWindow window (*editor);
    juce::Image frame (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
    zell::test::pumpFrames (*editor, 90); // warmed up: curves, meters and readout running

    for (auto _ : state)
    {
        state.PauseTiming();
        runMessageLoop (1.0 / 60.0);
        state.ResumeTiming();
        juce::Graphics g (frame);
        editor->paintEntireComponent (g, true);
    }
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

void editorCpu (benchmark::State& state)
{
    initialiseJuce();
    const float scale = (float) state.range (0) / 100.0f;
    RunningDeesser deesser ((Audio) state.range (1));
    auto editor = openEditor (deesser.processor, scale);
    zell::test::DesktopWindow window (*editor);
    runMessageLoop (3.0); // meters and spectrum come to rest with silence
    double cpu = 0.0;
    for (auto _ : state)
    {
        const double start = threadCpuSeconds();
        runMessageLoop (10.0);
        cpu = threadCpuSeconds() - start;
    }
    state.counters["corePercent"] = 100.0 * cpu / 10.0;
}

void scales (benchmark::internal::Benchmark* b)
{
    b->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
}

void cpuCases (benchmark::internal::Benchmark* b)
{
    for (const int scale : { 100, 200 })
        for (const auto audio : { Audio::voice, Audio::silence, Audio::stopped })
            b->Args ({ scale, (int) audio });
    b->Iterations (1)->Unit (benchmark::kMillisecond);
}
} // namespace

BENCHMARK (editorSteadyFrame)->Apply (scales)->MinTime (2.0);
BENCHMARK (editorFirstFrame)->Apply (scales)->Iterations (20);
BENCHMARK (editorCpu)->Apply (cpuCases);
