#pragma once

#include <utility>

#include "plugin/processor/dsp/filters/AnalogPrototype.h"
#include "plugin/processor/dsp/filters/Biquad.h"

namespace quell
{
// Matched second-order design: poles by the exponential map, zeros chosen so that the digital magnitude equals
// the analog one at 0 Hz, at the Nyquist frequency and at matchFrequency. Returns a section with zero state.
Biquad designMatchedBiquad (const AnalogPrototype& prototype, double frequency, double sampleRate,
                            double matchFrequency) noexcept;

// What designs matched at the prototype's own corner (matchFrequency = frequency) share whatever the frequency,
// worked out once: the crossovers are redesigned every 8th sample while a band edge moves.
struct CornerMatchedPrototype
{
    explicit CornerMatchedPrototype (const AnalogPrototype& analog) noexcept;

    AnalogPrototype prototype;
    double omega, zeta, dampedRoot; // √a2, the damping, √(1 - ζ²)
    double atZero, atCorner;        // |H|² at 0 Hz and at the corner

    // designMatchedBiquad (prototype, frequency, sampleRate, frequency), bit for bit.
    Biquad design (double frequency, double sampleRate) const noexcept;
};

// first.design (firstFrequency, sampleRate) and second.design (secondFrequency, sampleRate), bit for bit, worked
// out side by side in SSE2 registers: while both band edges move, both crossovers are redesigned at once.
std::pair<Biquad, Biquad> designBoth (const CornerMatchedPrototype& first, double firstFrequency,
                                      const CornerMatchedPrototype& second, double secondFrequency,
                                      double sampleRate) noexcept;
} // namespace quell
