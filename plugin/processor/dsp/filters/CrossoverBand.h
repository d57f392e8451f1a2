#pragma once

#include "plugin/processor/dsp/filters/Biquad.h"

namespace quell
{
// One band sample from a crossover pair: the high-pass at "Frequency From", then the low-pass at "Frequency To".
// The signal between the sections is single precision. The low-pass always runs so that its state is current
// when the band shape changes; its output is the band only while the band is closed (bandOn).
inline float bandSample (Biquad& highPass, Biquad& lowPass, int channel, float x, bool bandOn) noexcept
{
    const auto hp = (float) highPass.process (channel, (double) x);
    const auto lp = (float) lowPass.process (channel, (double) hp);
    return bandOn ? lp : hp;
}
} // namespace quell
