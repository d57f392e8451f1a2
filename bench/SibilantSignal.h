#pragma once

#include <algorithm>
#include <cmath>
#include <random>

#include <juce_audio_basics/juce_audio_basics.h>

namespace zell::bench
{
constexpr double patternSeconds = 4.0;

// A voice (150 Hz with harmonics up to 3 kHz) with 120 ms bursts of 5-10 kHz noise every 400 ms.
// Four seconds of it, looped.
inline juce::AudioBuffer<float> makeSibilantPattern (double sampleRate, int channels)
{
    const int length = (int) (patternSeconds * sampleRate);
    juce::AudioBuffer<float> pattern (channels, length);
    pattern.clear();
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;
    for (int h = 1; h * 150 <= 3000; ++h)
        for (int i = 0; i < length; ++i)
            pattern.addSample (0, i, 0.25f / (float) h * (float) std::sin (twoPi * 150.0 * h * i / sampleRate));

    std::mt19937 random (3);
    std::uniform_real_distribution<double> frequency (5000.0, 10000.0), phase (0.0, twoPi);
    const int burst = (int) (0.12 * sampleRate), period = (int) (0.4 * sampleRate);
    for (int k = 0; k < 40; ++k)
    {
        const double f = frequency (random), p = phase (random);
        for (int i = 0; i < length; ++i)
            if (i % period < burst)
                pattern.addSample (0, i, 0.02f * (float) std::sin (twoPi * f * i / sampleRate + p));
    }
    for (int ch = 1; ch < channels; ++ch)
        pattern.copyFrom (ch, 0, pattern, 0, 0, length);
    return pattern;
}

// The block of the looped pattern that starts at position, in every channel of block.
inline void copyLoopedBlock (const juce::AudioBuffer<float>& pattern, juce::int64 position,
                             juce::AudioBuffer<float>& block)
{
    const int blockSize = block.getNumSamples();
    const int offset = (int) (position % pattern.getNumSamples());
    const int first = std::min (blockSize, pattern.getNumSamples() - offset);
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        block.copyFrom (ch, 0, pattern, ch, offset, first);
        if (first < blockSize)
            block.copyFrom (ch, first, pattern, ch, 0, blockSize - first);
    }
}
} // namespace zell::bench
