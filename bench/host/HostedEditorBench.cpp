// The editor's cost as a host sees it: the built "Motes De-esser.vst3" loaded through JUCE's VST3
// hosting, its view opened in a real top-level X window, the processor fed in real time from an audio
// thread of its own, and the host's message loop blocked in the system's wait until the next event,
// as a host's own loop is. Measured is the CPU time of the message thread (where the plug-in paints
// and talks to X11) over 10 s of wall time after a 1.5 s settle. Needs an X display (xvfb-run).
//   hostedEditorCpu/<scale %>/<audio>   voice playing (2), silence playing (1), transport stopped (0)
//   hostWindowCpu/<scale %>/<audio>     the same host with the plug-in playing but no editor, in a plain
//                                       window of the editor's size: the floor the editor cannot go under
// ZELL_BENCH_BUNDLE names another bundle to measure (an earlier build, for a before/after run).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "tests/host/HostedEditorWindow.h"
#include "tests/host/HostedPlugin.h"

// Last: it brings Xlib, whose macros clash with JUCE's headers.
#include "bench/EditorBenchSupport.h"

namespace
{
using zell::bench::Audio;
using zell::bench::AudioThread;
using zell::bench::runHostLoop;
using zell::bench::threadCpuSeconds;
constexpr double sampleRate = zell::bench::editorSampleRate;
constexpr int blockSize = zell::bench::editorBlockSize;

juce::String bundlePath()
{
    if (const auto* chosen = std::getenv ("ZELL_BENCH_BUNDLE"); chosen != nullptr && *chosen != 0)
        return chosen;
    return MOTES_DEESSER_BUNDLE;
}

// The bundle loaded with the case's transport state; null, and the case skipped, when it does not load.
std::unique_ptr<zell::test::HostedPlugin> loadForCase (benchmark::State& state)
{
    zell::bench::initialiseJuce();
    juce::String error;
    auto hosted = zell::test::HostedPlugin::load (bundlePath(), sampleRate, blockSize, error);
    if (hosted == nullptr)
        state.SkipWithError (error.toRawUTF8());
    else
        hosted->playHead.playing = (Audio) state.range (1) != Audio::stopped;
    return hosted;
}

// The case's audio playing, the message thread's CPU time over 10 s of the host's loop after the settle,
// as a share of a core in percent.
void measureHostLoop (benchmark::State& state, juce::AudioProcessor& processor)
{
    AudioThread audio (processor, (Audio) state.range (1));
    runHostLoop (1.5);
    double cpu = 0.0;
    for (auto _ : state)
    {
        const double start = threadCpuSeconds();
        runHostLoop (10.0);
        cpu = threadCpuSeconds() - start;
    }
    state.counters["corePercent"] = 10.0 * cpu;
}

void hostedEditorCpu (benchmark::State& state)
{
    const auto scale = (int) state.range (0);
    auto hosted = loadForCase (state);
    if (hosted == nullptr)
        return;
    zell::test::HostedEditorWindow window (hosted->instance());
    if (window.editor() == nullptr)
    {
        state.SkipWithError ("no editor");
        return;
    }
    window.setHostSize (820 * scale / 100, 560 * scale / 100);
    measureHostLoop (state, hosted->instance());
    state.counters["width"] = window.size().getWidth();
}

// The host's own window of the editor's size, painted once, with nothing in it.
struct PlainHostWindow : juce::Component
{
    PlainHostWindow (int width, int height)
    {
        setOpaque (true);
        setSize (width, height);
        setTopLeftPosition (0, 0);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }
    ~PlainHostWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

void hostWindowCpu (benchmark::State& state)
{
    const auto scale = (int) state.range (0);
    auto hosted = loadForCase (state);
    if (hosted == nullptr)
        return;
    const PlainHostWindow window (820 * scale / 100, 560 * scale / 100);
    measureHostLoop (state, hosted->instance());
}

} // namespace

BENCHMARK (hostedEditorCpu)->Apply (zell::bench::cpuCases);
BENCHMARK (hostWindowCpu)->Apply (zell::bench::cpuCases);
