#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace zell
{
// Multichannel integer-sample delay whose delay can change while audio runs: a change is a
// raised-cosine crossfade from the signal read at the old delay to the one read at the new delay.
// Only prepare allocates; everything else is real-time safe and runs on the owner's thread.
//
// Per sample frame the owner calls pushAndRead once for every channel, then advance once.
class DelayLine
{
public:
    DelayLine() = default;

    // Sizes the ring for numChannels × length samples; length is rounded up to a power of two.
    // The contents are undefined until clear is called.
    void prepare (int numChannels, int length);

    // Zeroes the history (skipped while the buffer is still flagged clear from the last call),
    // rewinds the write position and ends any crossfade. The current delay stays.
    void clear() noexcept;

    // Crossfaded change to newDelay over fadeLength samples. During a running crossfade the request
    // waits and is faded to, with the same length, once the running one ends; only the last waiting
    // request counts. A fade length of 0 or less outside a crossfade jumps.
    void setDelay (int newDelay, int fadeLength) noexcept;

    // Sets the delay at once, cancelling any crossfade and waiting request. The signal may jump.
    void jumpTo (int newDelay) noexcept;

    // Writes one input sample of one channel and returns that channel's delayed sample. The sample
    // is written before it is read, so a delay of 0 returns the input itself. A channel the line
    // was not prepared for stores nothing and reads 0.
    // Inline, as it runs for every sample of every channel.
    float pushAndRead (int channel, float input) noexcept
    {
        if (!juce::isPositiveAndBelow (channel, buffer.getNumChannels()))
            return 0.0f;

        auto* samples = buffer.getWritePointer (channel);
        const auto mask = length - 1;

        samples[writePosition] = input;
        const auto y = samples[(writePosition - delay) & mask];

        if (fadeRemaining <= 0)
            return y;

        const auto old = samples[(writePosition - previousDelay) & mask];
        return newDelayWeight * (y - old) + old;
    }

    // numSamples frames at once: channel c's input[c][i] in, its delayed sample to output[c][i], exactly as
    // pushAndRead on every channel and advance, frame by frame. Without a crossfade, and when the block cannot
    // overwrite history it still has to read, the ring is copied in and out in whole runs. Inputs and
    // outputs must not overlap.
    void process (const float* const* input, float* const* output, int numChannels, int numSamples) noexcept;

    // Ends a sample frame: moves the write position on and steps the crossfade.
    void advance() noexcept
    {
        writePosition = (writePosition + 1) & (length - 1);
        if (fadeRemaining > 0)
            stepFade();
    }

    int getLength() const noexcept { return length; }
    int getNumChannels() const noexcept { return buffer.getNumChannels(); }
    int getWritePosition() const noexcept { return writePosition; }
    // During a crossfade, the delay being faded in.
    int getDelay() const noexcept { return delay; }
    // The delay being faded out by the running crossfade.
    int getPreviousDelay() const noexcept { return previousDelay; }
    int getFadeRemaining() const noexcept { return fadeRemaining; }
    int getFadeLength() const noexcept { return fadeLength; }
    // The delay to fade to when the running crossfade ends; -1 for none.
    int getPendingDelay() const noexcept { return pendingDelay; }
    bool isFading() const noexcept { return fadeRemaining > 0; }
    // True from clear until the next write.
    bool isClear() const noexcept { return buffer.hasBeenCleared(); }

private:
    int clampDelay (int d) const noexcept { return juce::jlimit (0, length - 1, d); }
    void startFade (int newDelay, int lengthOfFade) noexcept;
    void updateFadeWeight() noexcept;
    void stepFade() noexcept;

    juce::AudioBuffer<float> buffer;
    int length = 1;
    int writePosition = 0;
    int delay = 0;
    int previousDelay = 0;
    int fadeRemaining = 0;
    int fadeLength = 0;
    int pendingDelay = -1;

    // Weight of the new delay for the current frame, the same for every channel, so the cosine is
    // taken once per frame rather than once per channel.
    float newDelayWeight = 0.0f;
};
} // namespace zell
