#include <benchmark/benchmark.h>

#include <cmath>

#include "framework/processor/dsp/DelayLine.h"

namespace
{
// The dry-path shape: stereo, a 131072-sample ring, 10 ms fades at 48 kHz. "items" are samples
// (every channel counted), so items_per_second reads as samples per second; bytes are those
// samples as floats.
constexpr int numChannels = 2;
constexpr int ringLength = 131072;
constexpr int blockSize = 256; // shorter than a fade, so one can always be queued
constexpr int fadeSamples = 480;

void processBlock (zell::DelayLine& line, const juce::AudioBuffer<float>& in, juce::AudioBuffer<float>& out)
{
    for (int i = 0; i < blockSize; ++i)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            out.getWritePointer (ch)[i] = line.pushAndRead (ch, in.getReadPointer (ch)[i]);
        line.advance();
    }
}

void setUp (zell::DelayLine& line, juce::AudioBuffer<float>& in)
{
    line.prepare (numChannels, ringLength);
    line.clear();
    line.jumpTo (480);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            in.setSample (ch, i, (float) std::sin (0.05 * i + ch));
}

void report (benchmark::State& state)
{
    const auto samples = (int64_t) state.iterations() * blockSize * numChannels;
    state.SetItemsProcessed (samples);
    state.SetBytesProcessed (samples * (int64_t) sizeof (float));
}

void delayLineSteady (benchmark::State& state)
{
    zell::DelayLine line;
    juce::AudioBuffer<float> in (numChannels, blockSize), out (numChannels, blockSize);
    setUp (line, in);

    for (auto _ : state)
    {
        processBlock (line, in, out);
        benchmark::DoNotOptimize (out.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    report (state);
}

void delayLineCrossfading (benchmark::State& state)
{
    zell::DelayLine line;
    juce::AudioBuffer<float> in (numChannels, blockSize), out (numChannels, blockSize);
    setUp (line, in);

    // Keep a fade in flight on every sample: each ends with the next one queued.
    bool longer = true;
    for (auto _ : state)
    {
        if (!line.isFading() || line.getPendingDelay() < 0)
        {
            line.setDelay (longer ? 2400 : 480, fadeSamples);
            longer = !longer;
        }
        processBlock (line, in, out);
        benchmark::DoNotOptimize (out.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    report (state);
}
} // namespace

BENCHMARK (delayLineSteady);
BENCHMARK (delayLineCrossfading);
