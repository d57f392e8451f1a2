/*
 * Keeps one ring per channel whose length is a power of two, so every position wraps by masking
 * with length - 1. setDelay and jumpTo change the delay, and process, or pushAndRead followed by
 * advance, moves audio through the ring. A change fades from previousDelay to delay while stepFade
 * counts fadeRemaining down, then starts any waiting request. updateFadeWeight recomputes the one
 * weight that all channels share.
 */
#include "framework/processor/dsp/DelayLine.h"

#include <algorithm>
#include <cmath>

namespace zell
{
void DelayLine::prepare (int numChannels, int newLength)
{
    // For example, 1000 becomes 1024, so the mask is 1023.
    length = juce::nextPowerOfTwo (juce::jlimit (1, 1 << 30, newLength));
    buffer.setSize (juce::jmax (0, numChannels), length);

    // Keep every stored delay inside the new ring.
    delay = clampDelay (delay);
    previousDelay = clampDelay (previousDelay);
    if (pendingDelay >= 0)
        pendingDelay = clampDelay (pendingDelay);
    // Masking keeps the position inside a smaller ring: a position of 1500 in a ring shrunk to
    // 1024 becomes 476.
    writePosition &= length - 1;
}

void DelayLine::clear() noexcept
{
    // AudioBuffer::clear zeroes only when the buffer has been written since it was last cleared.
    buffer.clear();
    writePosition = 0;
    fadeRemaining = 0;
    fadeLength = 0;
    pendingDelay = -1;
}

void DelayLine::setDelay (int newDelay, int newFadeLength) noexcept
{
    const auto target = clampDelay (newDelay);

    if (fadeRemaining > 0)
    {
        // Asking for the delay already being faded in withdraws any waiting request.
        pendingDelay = target == delay ? -1 : target;
        return;
    }

    if (target == delay)
        return;

    if (newFadeLength > 0)
    {
        startFade (target, newFadeLength);
        return;
    }

    fadeRemaining = 0;
    fadeLength = 0;
    pendingDelay = -1;
    delay = target;
}

void DelayLine::jumpTo (int newDelay) noexcept
{
    delay = clampDelay (newDelay);
    fadeRemaining = 0;
    fadeLength = 0;
    pendingDelay = -1;
}

// The crossfade's part of advance, out of line: it runs only while a delay change fades.
void DelayLine::process (const float* const* input, float* const* output, int numChannels, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;
    // This runs frame by frame while fading, or when a bulk write would wrap onto history that is
    // still to be read. With length 1024 and delay 1000, only blocks of up to 24 frames go in
    // bulk.
    if (fadeRemaining > 0 || numSamples > length - delay)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                output[ch][i] = pushAndRead (ch, input[ch][i]);
            advance();
        }
        return;
    }

    const auto mask = length - 1;
    const auto readPosition = (writePosition - delay) & mask;
    // Runs split at the ring's end: writePosition 1000, length 1024 and 64 samples copy 24 samples
    // at the end and 40 from index 0.
    const auto firstWrite = juce::jmin (numSamples, length - writePosition);
    const auto firstRead = juce::jmin (numSamples, length - readPosition);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        if (ch >= buffer.getNumChannels())
        {
            std::fill (output[ch], output[ch] + numSamples, 0.0f);
            continue;
        }
        auto* ring = buffer.getWritePointer (ch);
        std::copy (input[ch], input[ch] + firstWrite, ring + writePosition);
        std::copy (input[ch] + firstWrite, input[ch] + numSamples, ring);
        std::copy (ring + readPosition, ring + readPosition + firstRead, output[ch]);
        std::copy (ring, ring + (numSamples - firstRead), output[ch] + firstRead);
    }
    writePosition = (writePosition + numSamples) & mask;
}

void DelayLine::stepFade() noexcept
{
    // A waiting request starts as soon as the fade ends, using the ended fade's length, so chained
    // fades follow one another with no frame between them.
    if (--fadeRemaining == 0 && pendingDelay >= 0)
    {
        const auto next = pendingDelay;
        pendingDelay = -1;
        startFade (next, fadeLength);
        return;
    }

    if (fadeRemaining > 0)
        updateFadeWeight();
}

void DelayLine::startFade (int newDelay, int lengthOfFade) noexcept
{
    previousDelay = delay;
    delay = newDelay;
    fadeRemaining = lengthOfFade;
    fadeLength = lengthOfFade;
    updateFadeWeight();
}

void DelayLine::updateFadeWeight() noexcept
{
    // Single precision throughout, so the curve is the same on every build.
    constexpr float pi = 3.1415927f;
    // The weight is 0 on a fade's first frame, 0.5 halfway and nears 1 at its end; fadeLength 4
    // with 2 remaining gives 0.5 - 0.5 cos(π/2) = 0.5.
    newDelayWeight = 0.5f - 0.5f * std::cos (pi * (1.0f - (float) fadeRemaining / (float) fadeLength));
}
} // namespace zell
