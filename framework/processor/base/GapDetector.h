#pragma once

#include <juce_core/juce_core.h>

namespace zell
{
// Watches the spacing of the host's calls. A pause of more than 250 ms between two blocks is a gap;
// the host's play position tells whether its timeline ran on through the pause (it kept playing
// without calling us) or not. Times are JUCE's millisecond counter, compared modulo 2^32.
class GapDetector
{
public:
    enum class Gap
    {
        none,
        continuous, // the host position moved on by about the pause
        broken
    };

    void prepare (double sampleRate) noexcept;

    // Whether the previous block ended less than 100 ms before nowMs: audio is still running.
    bool blocksKeepArriving (juce::uint32 nowMs) const noexcept;

    // The pause before a block that starts at nowMs and at hostPosition (-1 when not playing).
    Gap gapBefore (juce::uint32 nowMs, juce::int64 hostPosition) const noexcept;

    // At the end of every block; an empty block leaves the clock alone.
    void blockEnded (juce::uint32 nowMs, juce::int64 hostPosition, int numSamples) noexcept;

private:
    double sampleRate = 44100.0;
    juce::uint32 lastBlockTimeMs = 0; // 0: no block since prepare
    juce::int64 expectedHostPosition = -1;
};
} // namespace zell
