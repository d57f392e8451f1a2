/*
 * Zeroes every non-finite sample in every channel and clamps the rest to ±sanitiseLimit, four
 * samples at a time through FloatLanes, then the last n mod 4 one by one.
 */
#include "framework/processor/dsp/SanitiseBuffer.h"

#include "framework/processor/dsp/Lanes.h"

namespace zell
{
namespace
{
using dsp::FloatLanes;

// One sample, or four (FloatLanes): 0 where not finite, else clamped to the limit.
template <typename T>
inline T sanitised (T x) noexcept
{
    const T clamped = dsp::maxOf (dsp::minOf (x, T (sanitiseLimit)), T (-sanitiseLimit));
    // isFinite tests the original x, so NaN or infinity gives 0 whatever the clamp made of it.
    return dsp::select (dsp::isFinite (x), clamped, T (0.0f));
}
} // namespace

void sanitiseBuffer (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto n = buffer.getNumSamples();

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);
        int i = 0;
        for (; i + 4 <= n; i += 4)
            sanitised (FloatLanes::load (samples + i)).store (samples + i);
        for (; i < n; ++i)
            samples[i] = sanitised (samples[i]);
    }
}
} // namespace zell
