/*
 * Hides a jump in the signal. When armed, the next block's first sample is compared with the last
 * output sample, and that difference is added back and faded out over about 7 ms with a
 * raised-cosine curve, which may span several blocks.
 */
#include "framework/processor/base/DiscontinuityRepair.h"

#include <cmath>

#include <juce_core/juce_core.h>

namespace zell
{
namespace
{
constexpr double repairSeconds = 0.007;
} // namespace

void DiscontinuityRepair::prepare (double sampleRate) noexcept
{
    // For example 48000 Hz gives 336 samples, never fewer than 1; position equal to length means
    // no fade is pending.
    length = position = juce::jmax (1, (int) std::lround (sampleRate * repairSeconds));
    armed = false;
    lastOutputSample[0] = lastOutputSample[1] = 0.0f;
}

void DiscontinuityRepair::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    const auto m = juce::jmin (numChannels, maxChannels);

    if (armed && numSamples >= 1)
    {
        for (int ch = 0; ch < m; ++ch)
            offset[ch] = lastOutputSample[ch] - channels[ch][0];

        position = 0;
        armed = false;
    }

    if (position < length)
    {
        const auto end = juce::jmin (position + numSamples, length);

        // j counts across blocks; the weight is 1 at j = 0, 0.5 at length / 2 and nearly 0 at the
        // end.
        for (int ch = 0; ch < m; ++ch)
            for (int j = position; j < end; ++j)
                channels[ch][j - position] +=
                    (std::cos (juce::MathConstants<float>::pi * (float) j / (float) length) + 1.0f) * 0.5f * offset[ch];

        position = end;
    }

    // Taken after the repair, so a later jump is measured from what was actually output.
    if (numSamples >= 1)
        for (int ch = 0; ch < m; ++ch)
            lastOutputSample[ch] = channels[ch][numSamples - 1];
}
} // namespace zell
