#pragma once

// Small helpers for the de-esser's end-to-end tests: parameters set in real units, test signals
// and tone levels measured from the output.
#include <cmath>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "tests/host/HostedPlugin.h"

namespace quell::test
{
using zell::test::HostedPlugin;

// How the host's 0 ... 1 covers each of the de-esser's parameters, by name.
struct HostRange
{
    enum class Shape
    {
        linear,
        logarithmic,
        squared, // skew 0.5
        asIs     // "Mode", "Detection" (two choices); "Listen", "External Sidechain", "Bypass" (toggles)
    };

    Shape shape = Shape::asIs;
    float start = 0.0f, end = 1.0f;
};

inline HostRange hostRange (const juce::String& name)
{
    using Shape = HostRange::Shape;
    static const std::map<juce::String, HostRange> ranges{
        { "Threshold", { Shape::linear, -60.0f, 0.0f } },
        { "Range", { Shape::linear, 0.0f, 24.0f } },
        { "Frequency From", { Shape::logarithmic, 2000.0f, 16000.0f } },
        { "Frequency To", { Shape::logarithmic, 3000.0f, 20000.0f } },
        { "Lookahead", { Shape::squared, 0.0f, 10.0f } },
        { "Release", { Shape::logarithmic, 10.0f, 500.0f } },
        { "Stereo Link", { Shape::linear, 0.0f, 100.0f } },
        { "Mix", { Shape::linear, 0.0f, 100.0f } },
        { "Output", { Shape::linear, -24.0f, 24.0f } },
    };
    const auto found = ranges.find (name);
    return found != ranges.end() ? found->second : HostRange{};
}

// Value in real units → the normalised value the host sends, for each of the de-esser's parameters.
inline float normalisedValue (const juce::String& name, float value)
{
    const auto [shape, a, b] = hostRange (name);
    switch (shape)
    {
        case HostRange::Shape::linear:
            return (value - a) / (b - a);
        case HostRange::Shape::logarithmic:
            return std::log (value / a) / std::log (b / a);
        case HostRange::Shape::squared:
            return std::sqrt ((value - a) / (b - a));
        case HostRange::Shape::asIs:
            break;
    }
    return value;
}

// The normalised value a host reads back → the value in real units (the inverse of normalisedValue).
inline float realValue (const juce::String& name, float normalised)
{
    const auto [shape, a, b] = hostRange (name);
    switch (shape)
    {
        case HostRange::Shape::linear:
            return a + (b - a) * normalised;
        case HostRange::Shape::logarithmic:
            return a * std::pow (b / a, normalised);
        case HostRange::Shape::squared:
            return a + (b - a) * normalised * normalised;
        case HostRange::Shape::asIs:
            break;
    }
    return normalised;
}

inline std::unique_ptr<HostedPlugin> loadDeesser (double sampleRate, int blockSize)
{
    juce::String error;
    auto plugin = HostedPlugin::load (MOTES_DEESSER_BUNDLE, sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

// The bundle loaded at 48 kHz in blocks of 480, its parameters found by name and read in real units.
class DeesserInHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = loadDeesser (48000.0, 480);
        ASSERT_NE (plugin, nullptr);
    }

    juce::AudioProcessorParameter& parameter (const juce::String& name)
    {
        auto* p = plugin->findParameter (name);
        EXPECT_NE (p, nullptr) << name;
        return *p;
    }

    float real (const juce::String& name) { return realValue (name, parameter (name).getValue()); }

    std::unique_ptr<HostedPlugin> plugin;
};

inline void setReal (HostedPlugin& plugin, const juce::String& name, float value)
{
    auto* parameter = plugin.findParameter (name);
    ASSERT_NE (parameter, nullptr) << "no parameter named " << name;
    plugin.setParameter (*parameter, normalisedValue (name, value));
}

// A sine of the given peak level, added into channel ch of buffer. It fades in over fadeInSamples
// (a raised cosine), so its onset is no click that the detector would hear as sibilance.
inline void addSine (juce::AudioBuffer<float>& buffer, int ch, double sampleRate, double frequency, float levelDb,
                     int start = 0, int length = -1, int fadeInSamples = 480)
{
    const float amplitude = std::pow (10.0f, levelDb / 20.0f);
    if (length < 0)
        length = buffer.getNumSamples() - start;
    for (int i = start; i < start + length; ++i)
    {
        const int t = i - start;
        const float fade = t < fadeInSamples
                               ? 0.5f - 0.5f * (float) std::cos (juce::MathConstants<double>::pi * t / fadeInSamples)
                               : 1.0f;
        buffer.addSample (ch, i,
                          fade * amplitude *
                              (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate));
    }
}

// A low and a high sine of one level added into every channel of buffer: a tone for the band to pass
// and one for it to take.
inline void addTwoTones (juce::AudioBuffer<float>& buffer, double sampleRate, double low, double high, float levelDb)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        addSine (buffer, ch, sampleRate, low, levelDb);
        addSine (buffer, ch, sampleRate, high, levelDb);
    }
}

// Peak level in dB of one frequency in a stretch of a channel (single-bin DFT, Hann window).
inline double toneLevelDb (const juce::AudioBuffer<float>& buffer, int ch, int start, int length, double frequency,
                           double sampleRate)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (length - 1));
        const double phase = 2.0 * juce::MathConstants<double>::pi * frequency * (start + i) / sampleRate;
        const double x = buffer.getSample (ch, start + i) * w;
        re += x * std::cos (phase);
        im -= x * std::sin (phase);
        windowSum += w;
    }
    const double amplitude = 2.0 * std::sqrt (re * re + im * im) / windowSum;
    return 20.0 * std::log10 (std::max (amplitude, 1.0e-12));
}

inline double rmsDb (const juce::AudioBuffer<float>& buffer, int ch, int start, int length)
{
    return 20.0 * std::log10 (std::max ((double) buffer.getRMSLevel (ch, start, length), 1.0e-12));
}

// Largest difference between the output and the input delayed by delay samples.
inline float largestDelayedError (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int ch,
                                  int delay, int start, int end)
{
    float largest = 0.0f;
    for (int i = std::max (start, delay); i < end; ++i)
        largest = std::max (largest, std::abs (output.getSample (ch, i) - input.getSample (ch, i - delay)));
    return largest;
}

inline float largestStep (const juce::AudioBuffer<float>& buffer, int ch, int start, int end)
{
    float largest = 0.0f;
    for (int i = std::max (1, start); i < end; ++i)
        largest = std::max (largest, std::abs (buffer.getSample (ch, i) - buffer.getSample (ch, i - 1)));
    return largest;
}
} // namespace quell::test
