#pragma once

#include "plugin/processor/dsp/filters/AnalogPrototype.h"
#include "plugin/processor/dsp/filters/Biquad.h"

namespace quell
{
// Sets a1 and a2 of the section from the analog poles by the exponential map (w0 in radians per sample,
// zeta the prototype's damping).
void matchPoles (Biquad& section, double w0, double zeta) noexcept;

// Matched second-order design: poles by the exponential map, zeros chosen so that the digital magnitude equals
// the analog one at 0 Hz, at the Nyquist frequency and at matchFrequency. Returns a section with zero state.
Biquad designMatchedBiquad (const AnalogPrototype& prototype, double frequency, double sampleRate,
                            double matchFrequency) noexcept;
} // namespace quell
