#include "framework/processor/metering/LevelMeterSource.h"

#include <limits>

namespace zell
{
void LevelMeterSource::push (const juce::AudioBuffer<float>& buffer) noexcept
{
    const auto n = buffer.getNumSamples();
    if (n <= 0)
        return;

    const auto c = juce::jmin (buffer.getNumChannels(), maxChannels);

    for (int ch = 0; ch < c; ++ch)
    {
        const auto m = buffer.getMagnitude (ch, 0, n);

        // Only ever raise: a value the reader has not taken yet must not be lowered. A NaN never
        // compares larger, so it is never stored.
        auto stored = peak[ch].load (std::memory_order_relaxed);
        while (stored < m && !peak[ch].compare_exchange_weak (stored, m, std::memory_order_relaxed))
        {
        }

        // Saturates rather than wrapping: with no reader for hours a wrapped count could come back
        // as 0 ("no audio") or negative. Release, so a reader that takes the count first with
        // acquire also sees the peak raised above.
        auto counted = count[ch].load (std::memory_order_relaxed);
        for (;;)
        {
            const auto next =
                counted > std::numeric_limits<int>::max() - n ? std::numeric_limits<int>::max() : counted + n;
            if (count[ch].compare_exchange_weak (counted, next, std::memory_order_release, std::memory_order_relaxed))
                break;
        }
    }

    numChannels.store (c, std::memory_order_relaxed);
}
} // namespace zell
