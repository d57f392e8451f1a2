// The framework's own cost around a plug-in that does nothing: dry path, mix, delta, Match,
// meter and analyzer feeds, per 64-sample stereo block at 48 kHz.
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "framework/processor/base/ZellProcessor.h"

namespace
{
// A processor with no editor and empty DSP, so that only the base class's own work around it is
// timed; the sidechain option and the latency set in prepareDsp make the base carry that bus and
// that delay.
class PassThrough : public zell::ZellProcessor
{
public:
    PassThrough()
        : ZellProcessor ({}, "ZellBench", {}, Options().withSidechain())
    {
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    // 480 samples is 10 ms at 48 kHz, so the base's dry delay has a nonzero length to run through
    // on every block.
    void prepareDsp (double, int) override { setLatencyAndDryDelay (480); }
    void processDsp (juce::AudioBuffer<float>&, const juce::AudioBuffer<float>*) override {}
};

enum class Mode
{
    active,
    bypassed,
    deltaAndMatch
};

void blockPath (benchmark::State& state, Mode mode)
{
    // Static so that JUCE is set up once for the whole process, although each registered case
    // calls blockPath again.
    static juce::ScopedJuceInitialiser_GUI juce;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 64;

    PassThrough processor;
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    // With both feeds enabled, every block also pushes into the pre and post analyzer rings.
    processor.preAnalyzerFifo.enabled = true;
    processor.postAnalyzerFifo.enabled = true;

    if (mode == Mode::bypassed)
        processor.bypassParameter->setValueNotifyingHost (1.0f);
    if (mode == Mode::deltaAndMatch)
    {
        processor.deltaEnabled = true;
        processor.matchEnabled = true;
    }

    juce::AudioBuffer<float> block (2, blockSize);
    // Seed 1 gives the same noise in [-0.5, 0.5) on every run, so runs can be compared.
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (ch, i, random.nextFloat() - 0.5f);
    juce::MidiBuffer midi;

    // The block is processed in place, so each iteration is fed the previous iteration's output.
    for (auto _ : state)
    {
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        // The reader side, so the analyzer rings never fill up.
        processor.preAnalyzerFifo.fifo.reset();
        processor.postAnalyzerFifo.fifo.reset();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    // Audio seconds per wall second: each iteration is 64 / 48000 ≈ 1.33 ms of audio, and kIsRate
    // divides the total by the elapsed time.
    state.counters["realtime"] =
        benchmark::Counter ((double) state.iterations() * blockSize / rate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK_CAPTURE (blockPath, active, Mode::active);
BENCHMARK_CAPTURE (blockPath, bypassed, Mode::bypassed);
BENCHMARK_CAPTURE (blockPath, deltaAndMatch, Mode::deltaAndMatch);
