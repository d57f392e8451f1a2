#pragma once

#include "plugin/processor/dsp/filters/Biquad.h"

namespace quell
{
using zell::dsp::roundedToFloat;

// One band sample from a crossover pair: the high-pass at "Frequency From", then the low-pass at "Frequency To".
// The signal between the sections is single precision. The low-pass always runs so that its state is current
// when the band shape changes; its output is the band only while the band is closed (bandOn). Over the lane
// type: a channel's sample as a double, or channels 0 and 1 as DoubleLanes (channel 0).
template <typename T>
inline T bandSample (Biquad& highPass, Biquad& lowPass, int channel, T x, bool bandOn) noexcept
{
    const T hp = roundedToFloat (highPass.process (channel, x));
    const T lp = roundedToFloat (lowPass.process (channel, hp));
    return bandOn ? lp : hp;
}

inline float bandSample (Biquad& highPass, Biquad& lowPass, int channel, float x, bool bandOn) noexcept
{
    return (float) bandSample (highPass, lowPass, channel, (double) x, bandOn);
}
} // namespace quell
