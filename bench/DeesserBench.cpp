// The de-esser's full processBlock (framework and signal path) on 60 s of a sibilant test signal,
// against the framework's pass-through test plug-in on the same signal and settings.
//   realtime       seconds of audio per second of CPU time
//   vsPassThrough  CPU time of the de-esser / CPU time of the pass-through
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <cmath>
#include <memory>
#include <optional>
#include <random>

#include "bench/SibilantSignal.h"
#include "bench/WorstCaseAutomation.h"
#include "plugin/processor/QuellProcessor.h"
#include "plugin/processor/dsp/filters/MatchedDesign.h"
#include "tests/testplugin/TestPluginProcessor.h"

namespace
{
constexpr double signalSeconds = 60.0;

// The processors need JUCE's message manager, as inside a host.
void initialiseJuce()
{
    // Never destroyed: the benchmark library ends the process after JUCE's own statics are gone.
    static auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiser);
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// Runs signalSeconds of the pattern through the processor in blocks; returns the CPU seconds.
template <typename PerBlock>
double runSignal (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& pattern, double sampleRate,
                  int blockSize, PerBlock&& perBlock)
{
    juce::AudioBuffer<float> block (pattern.getNumChannels(), blockSize);
    juce::MidiBuffer midi;
    const auto total = (juce::int64) (signalSeconds * sampleRate);
    const double start = threadCpuSeconds();
    for (juce::int64 position = 0; position + blockSize <= total; position += blockSize)
    {
        perBlock ((double) position / sampleRate);
        zell::bench::copyLoopedBlock (pattern, position, block);
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    return threadCpuSeconds() - start;
}

void configure (juce::AudioProcessor& processor, int channels, double sampleRate, int blockSize)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = set;
    layout.outputBuses.getReference (0) = set;
    processor.setBusesLayout (layout);
    processor.prepareToPlay (sampleRate, blockSize);
}

// Arguments: sample rate, channels, block size, worst case (0 or 1).
void deesserProcessBlock (benchmark::State& state)
{
    initialiseJuce();
    const double sampleRate = (double) state.range (0);
    const int channels = (int) state.range (1);
    const int blockSize = (int) state.range (2);
    const bool worstCase = state.range (3) != 0;
    const auto pattern = zell::bench::makeSibilantPattern (sampleRate, channels);

    zell::test::TestPluginProcessor passThrough;
    configure (passThrough, channels, sampleRate, blockSize);
    const double passThroughSeconds = runSignal (passThrough, pattern, sampleRate, blockSize, [] (double) {});

    auto processor = std::make_unique<quell::QuellProcessor>();
    std::optional<zell::bench::WorstCaseAutomation> automation;
    if (worstCase)
        automation.emplace (processor->apvts);
    configure (*processor, channels, sampleRate, blockSize);

    double cpuSeconds = 0.0;
    for (auto _ : state)
        cpuSeconds += runSignal (*processor, pattern, sampleRate, blockSize,
                                 [&] (double seconds)
                                 {
                                     if (automation)
                                         automation->at (seconds);
                                 });

    const double audioSeconds = signalSeconds * (double) state.iterations();
    state.counters["realtime"] = audioSeconds / cpuSeconds;
    state.counters["vsPassThrough"] = cpuSeconds / ((double) state.iterations() * passThroughSeconds);
    state.counters["passRealtime"] = signalSeconds / passThroughSeconds;
}

void deesserArguments (benchmark::internal::Benchmark* b)
{
    for (int worst : { 0, 1 })
        for (int rate : { 44100, 48000, 96000 })
            for (int channels : { 1, 2 })
                for (int block : { 32, 64, 512, 2048 })
                    b->Args ({ rate, channels, block, worst });
    b->ArgNames ({ "rate", "channels", "block", "worst" });
    b->Iterations (1);
    b->Unit (benchmark::kMillisecond);
}

// Heap held by one instance once prepared (construction, then prepareToPlay).
void deesserHeapAfterPrepare (benchmark::State& state)
{
    initialiseJuce();
    const double sampleRate = (double) state.range (0);
    double heldBytes = 0.0;
    for (auto _ : state)
    {
        const auto before = mallinfo2().uordblks + mallinfo2().hblkhd;
        auto processor = std::make_unique<quell::QuellProcessor>();
        processor->prepareToPlay (sampleRate, 512);
        heldBytes = (double) (mallinfo2().uordblks + mallinfo2().hblkhd) - (double) before;
        benchmark::DoNotOptimize (processor.get());
    }
    state.counters["heapBytes"] = heldBytes;
}
} // namespace

// One update of a band-edge ramp, which runs every 8th sample while the edges move: both crossover designs and
// the dynamic filter's band, at edges that change on every call as a sweep's do.
void deesserRampRedesign (benchmark::State& state)
{
    quell::DynamicFilter filter;
    filter.prepare (48000.0);
    double from = 3000.0, to = 12000.0;
    for (auto _ : state)
    {
        from = from < 8000.0 ? from * 1.0001 : 3000.0;
        to = to < 19000.0 ? to * 1.0001 : 12000.0;
        benchmark::DoNotOptimize (quell::designCrossovers (from, to, 48000.0));
        filter.setBand ((float) from, (float) to, true);
        benchmark::DoNotOptimize (filter.cosW0);
    }
}

BENCHMARK (deesserProcessBlock)->Apply (deesserArguments);
BENCHMARK (deesserRampRedesign);
BENCHMARK (deesserHeapAfterPrepare)->Arg (48000)->Arg (192000)->Iterations (1);
