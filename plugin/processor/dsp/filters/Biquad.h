#pragma once

#include "framework/processor/dsp/SectionKernel.h"

namespace quell
{
using zell::dsp::DoubleLanes;

// One second-order section in transposed direct form II, a0 normalised to 1, with the state of two channels.
// A new section passes the signal unchanged.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1[2] = { 0.0, 0.0 };
    double s2[2] = { 0.0, 0.0 };

    // One sample of a channel, or (lanes, from channel 0) of channels 0 and 1 side by side: one kernel for both.
    double process (int channel, double x) noexcept
    {
        return zell::dsp::sectionStep (b0, b1, b2, a1, a2, s1[channel], s2[channel], x);
    }

    DoubleLanes process ([[maybe_unused]] int channel, DoubleLanes x) noexcept
    {
        return zell::dsp::sectionStep (DoubleLanes (b0), DoubleLanes (b1), DoubleLanes (b2), DoubleLanes (a1),
                                       DoubleLanes (a2), s1, s2, x);
    }

    // Clears both channels' state; the coefficients stay.
    void reset() noexcept { s1[0] = s1[1] = s2[0] = s2[1] = 0.0; }

    // Takes a new design's five coefficients and keeps the running state, so moving a corner does not click.
    void setCoefficients (const Biquad& design) noexcept
    {
        b0 = design.b0;
        b1 = design.b1;
        b2 = design.b2;
        a1 = design.a1;
        a2 = design.a2;
    }
};
} // namespace quell
