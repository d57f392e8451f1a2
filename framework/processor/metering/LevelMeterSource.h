#pragma once

#include <atomic>
#include <juce_audio_basics/juce_audio_basics.h>

namespace zell
{
// Peak and sample count per channel (up to two) handed from the audio thread to the output meter.
// One writer (push, audio thread, once per block), one reader (the meter, once per frame), which
// takes each value with an atomic exchange against 0: count first, then peak.
class LevelMeterSource
{
public:
    void push (const juce::AudioBuffer<float>& buffer) noexcept;

    static constexpr int maxChannels = 2;

    // Largest sample magnitude per channel since the reader last took it.
    std::atomic<float> peak[maxChannels] = { { 0.0f }, { 0.0f } };
    // Samples pushed per channel since the reader last took it; 0 means no audio arrived.
    std::atomic<int> count[maxChannels] = { { 0 }, { 0 } };
    // Channels of the last push (at most 2).
    std::atomic<int> numChannels{ maxChannels };
};
} // namespace zell
