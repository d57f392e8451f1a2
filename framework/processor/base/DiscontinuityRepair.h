#pragma once

namespace zell
{
// Smooths the jump that a reset leaves in running audio: the first output sample after the reset
// is moved to the last one before it, and that offset dies away along a raised cosine over 7 ms,
// across blocks when needed. Works on the first two channels.
class DiscontinuityRepair
{
public:
    void prepare (double sampleRate) noexcept;

    // After a reset: repair the next block's start only when audio was still running.
    void resetHappened (bool audioWasRunning) noexcept { armed = audioWasRunning; }

    // On the block's final output; remembers its last samples for the next reset.
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

private:
    static constexpr int maxChannels = 2;

    int length = 1;
    int position = 1; // == length: nothing to repair
    bool armed = false;
    float lastOutputSample[maxChannels] = {};
    float offset[maxChannels] = {};
};
} // namespace zell
