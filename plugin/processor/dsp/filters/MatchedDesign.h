#pragma once

#include <utility>

#include "plugin/processor/dsp/filters/AnalogPrototype.h"
#include "plugin/processor/dsp/filters/Biquad.h"

namespace quell
{
// Matched second-order design: poles by the exponential map, zeros chosen so that the digital magnitude equals
// the analog one at 0 Hz, at the Nyquist frequency and at matchFrequency. Returns a section with zero state.
// The single design, which the tests hold designCrossovers to; the processor designs both crossovers at once.
Biquad designMatchedBiquad (const AnalogPrototype& prototype, double frequency, double sampleRate,
                            double matchFrequency) noexcept;

// The two Butterworth crossovers, each matched at its own corner: designMatchedBiquad (butterworthHighPass, from,
// sampleRate, from) and designMatchedBiquad (butterworthLowPass, to, sampleRate, to), bit for bit, worked out side
// by side in SSE2 registers. While both band edges move, both are redesigned every 8th sample.
std::pair<Biquad, Biquad> designCrossovers (double from, double to, double sampleRate) noexcept;
} // namespace quell
