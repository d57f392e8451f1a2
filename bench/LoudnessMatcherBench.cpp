#include <benchmark/benchmark.h>

#include <cmath>

#include "framework/processor/dsp/LoudnessMatcher.h"

namespace
{
// Match measuring both signals, 48 kHz stereo in 64-sample host blocks. "realtime" reads as
// seconds of audio processed per second of CPU time.
void matchingStereo64 (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 64;
    juce::ScopedNoDenormals noDenormals;

    std::atomic<float> matchGainDb{ 0.0f };
    zell::LoudnessMatcher matcher (matchGainDb);
    matcher.prepare (sampleRate);

    juce::AudioBuffer<float> dry (2, blockSize), wet (2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
        {
            const auto x = (float) std::sin (0.13 * (i + 7 * ch));
            dry.setSample (ch, i, 0.5f * x);
            wet.setSample (ch, i, 0.25f * x);
        }

    for (auto _ : state)
    {
        matcher.process (dry, wet, 2, blockSize, true);
        // Keep the wet level from drifting with the gain, as a fresh plug-in output would.
        wet.applyGain (1.0f / (float) matcher.getGain());
        benchmark::DoNotOptimize (wet.getReadPointer (0));
    }

    state.counters["realtime"] =
        benchmark::Counter ((double) state.iterations() * blockSize / sampleRate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (matchingStereo64);
