#pragma once

#include <cmath>
#include <juce_audio_basics/juce_audio_basics.h>

namespace zell::test
{
inline float dbToGain (float db)
{
    return std::pow (10.0f, db / 20.0f);
}
inline float gainToDb (float gain)
{
    return 20.0f * std::log10 (std::max (gain, 1.0e-20f));
}

// A sine of the given amplitude in every channel of the buffer, starting at phase 0 at sample startIndex.
inline void fillSine (juce::AudioBuffer<float>& buffer, double sampleRate, double frequency, float amplitude,
                      juce::int64 startIndex = 0)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i,
                              amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency *
                                                            (double) (startIndex + i) / sampleRate));
}

// Uniform noise in [-0.5, 0.5) in every channel, the same for the same seed.
inline juce::AudioBuffer<float> noise (int channels, int samples, int seed = 1)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    return buffer;
}

// The input delayed by delay samples, silent before it, as the dry path of a freshly prepared
// processor gives it.
inline float delayed (const juce::AudioBuffer<float>& input, int channel, int index, int delay)
{
    return index >= delay ? input.getSample (channel, index - delay) : 0.0f;
}

inline float peakOf (const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int length = -1)
{
    if (length < 0)
        length = buffer.getNumSamples() - start;
    return buffer.getMagnitude (channel, start, length);
}

inline float rmsOf (const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int length = -1)
{
    if (length < 0)
        length = buffer.getNumSamples() - start;
    return buffer.getRMSLevel (channel, start, length);
}
} // namespace zell::test
