#pragma once

#include <atomic>
#include <juce_audio_basics/juce_audio_basics.h>

namespace zell
{
// Mono sample ring from the audio thread (push, once per block) to one spectrum-analyzer channel,
// which drains it through the read side of `fifo`. Carries the average of the first two channels.
// The audio thread writes only while the analyzer has set `enabled`.
class AnalyzerFifo
{
public:
    void push (const juce::AudioBuffer<float>& buffer) noexcept;

    static constexpr int capacity = 32768;

    // Index over `data`; JUCE's FIFO keeps one slot free, so at most capacity - 1 samples are stored.
    juce::AbstractFifo fifo{ capacity };
    float data[capacity] = {};
    // Set by an analyzer channel while it reads this FIFO.
    std::atomic<bool> enabled{ false };
    // Rate of the samples in the FIFO; the owner stores it on every prepare.
    std::atomic<double> sampleRate{ 44100.0 };
};
} // namespace zell
