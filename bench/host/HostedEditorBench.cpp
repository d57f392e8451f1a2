// The editor's cost as a host sees it: the built "Motes De-esser.vst3" loaded through JUCE's VST3
// hosting, its view opened in a real top-level X window, the processor fed in real time from an audio
// thread of its own, and the host's message loop blocked in the system's wait until the next event,
// as a host's own loop is. Measured is the CPU time of the message thread (where the plug-in paints
// and talks to X11) over 10 s of wall time after a 1.5 s settle. Needs an X display (xvfb-run).
//   hostedEditorCpu/<scale %>/<audio>   voice playing (2), silence playing (1), transport stopped (0)
// ZELL_BENCH_BUNDLE names another bundle to measure (an earlier build, for a before/after run).
#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "bench/SibilantSignal.h"
#include "tests/host/HostedEditorWindow.h"
#include "tests/host/HostedPlugin.h"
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

juce::String bundlePath()
{
    if (const auto* chosen = std::getenv ("ZELL_BENCH_BUNDLE"); chosen != nullptr && *chosen != 0)
        return chosen;
    return MOTES_DEESSER_BUNDLE;
}

// The host's loop: blocked until a message, a timer or an X event is due.
void runHostLoop (double seconds)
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

// The host's audio thread: blocks of the voice (or silence) through the plug-in at their real pace.
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& pluginToPlay, Audio audioToPlay)
        : plugin (pluginToPlay)
        , signal (zell::bench::makeSibilantPattern (sampleRate, 2))
        , playSibilance (audioToPlay == Audio::voice)
    {
        if (audioToPlay != Audio::stopped)
            thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> block (plugin.getTotalNumInputChannels(), blockSize);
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
            plugin.processBlock (block, midi);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> signal;
    const bool playSibilance;
    std::atomic<bool> stop{ false };
    std::thread thread;
};

void hostedEditorCpu (benchmark::State& state)
{
    initialiseJuce();
    const auto scale = (int) state.range (0);
    juce::String error;
    auto hosted = zell::test::HostedPlugin::load (bundlePath(), sampleRate, blockSize, error);
    if (hosted == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }
    hosted->playHead.playing = (Audio) state.range (1) != Audio::stopped;

    double cpu = 0.0;
    {
        zell::test::HostedEditorWindow window (hosted->instance());
        if (window.editor() == nullptr)
        {
            state.SkipWithError ("no editor");
            return;
        }
        window.setHostSize (820 * scale / 100, 560 * scale / 100);
        AudioThread audio (hosted->instance(), (Audio) state.range (1));
        runHostLoop (1.5);
        for (auto _ : state)
        {
            const double start = threadCpuSeconds();
            runHostLoop (10.0);
            cpu = threadCpuSeconds() - start;
        }
        state.counters["width"] = window.size().getWidth();
    }
    state.counters["corePercent"] = 10.0 * cpu;
}

void cpuCases (benchmark::internal::Benchmark* b)
{
    for (const int scale : { 100, 200 })
        for (const auto audio : { Audio::voice, Audio::silence, Audio::stopped })
            b->Args ({ scale, (int) audio });
    b->Iterations (1)->Unit (benchmark::kMillisecond);
}
} // namespace

BENCHMARK (hostedEditorCpu)->Apply (cpuCases);
