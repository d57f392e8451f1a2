#pragma once

#include "framework/processor/dsp/SectionKernel.h"
#include "plugin/processor/dsp/FastMath.h"
#include "plugin/processor/dsp/filters/DynamicFilter.h"

namespace quell
{
// The dynamic filter's section coefficients for one gain, worked out once and run on every channel
// that has that gain: with "Stereo Link" at 100 % both channels share one gain, and the division is
// then paid once a sample instead of twice. The arithmetic is DynamicFilter::process's, split in
// two; the channels' state stays in the filter.
struct DynamicFilterSections
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    bool twoSections = false;

    // The eighth root of a linear gain for a reduction in dB (the gain computer's state), from which
    // the gain and the sections' roots of it follow by squaring: one power of two for all of them.
    // Limited to 80 dB as the filter limits its gain.
    static float eighthRootOfGain (float reductionDb) noexcept
    {
        constexpr float minusLog2TenOver160 = -0.0207620505930460f; // -log2 (10) / 20 / 8
        return fastExp2 (std::min (std::max (reductionDb, 0.0f), 80.0f) * minusLog2TenOver160);
    }

    // For a gain given by its eighth root: the bell's A is √gain = root⁴, the shelf's gain^(1/4) = root²
    // with √A = root, so no square root is needed.
    static DynamicFilterSections forRoot (const DynamicFilter& filter, float root) noexcept
    {
        const double cosW0 = filter.cosW0, alpha = filter.alpha;
        const double rootSquared = (double) root * (double) root;
        DynamicFilterSections s;
        if (filter.isBell)
        {
            const double A = rootSquared * rootSquared; // √gain
            const double alphaOverA = alpha / A;
            const double inv = 1.0 / (1.0 + alphaOverA);
            s.b0 = 1.0 + (alpha * A - alphaOverA) * inv;
            s.b1 = -2.0 * cosW0 * inv;
            s.b2 = (1.0 - alpha * A) * inv;
            s.a1 = s.b1;
            s.a2 = (1.0 - alphaOverA) * inv;
            return s;
        }
        const double A = rootSquared; // gain^(1/4)
        const double twoRootAAlpha = 2.0 * (double) root * alpha;
        const double ap1 = A + 1.0, am1 = A - 1.0;
        const double inv = 1.0 / (ap1 - am1 * cosW0 + twoRootAAlpha);
        s.b0 = A * (1.0 + 2.0 * am1 * cosW0 * inv);
        s.b1 = -2.0 * A * (am1 + ap1 * cosW0) * inv;
        s.b2 = A * (ap1 + am1 * cosW0 - twoRootAAlpha) * inv;
        s.a1 = 2.0 * (am1 - ap1 * cosW0) * inv;
        s.a2 = (ap1 - am1 * cosW0 - twoRootAAlpha) * inv;
        s.twoSections = true;
        return s;
    }

    // Whether a channel's sections hold no state: at a gain of exactly 1 such a filter passes its input
    // bit for bit and stays at rest (the numerator equals the denominator exactly), so it need not run.
    static bool atRest (const DynamicFilter& filter, int channel) noexcept
    {
        const bool firstAtRest = filter.s1[0][channel] == 0.0 && filter.s2[0][channel] == 0.0;
        return filter.isBell ? firstAtRest
                             : firstAtRest && filter.s1[1][channel] == 0.0 && filter.s2[1][channel] == 0.0;
    }

    double process (DynamicFilter& filter, int channel, double x) const noexcept
    {
        const double first =
            zell::dsp::sectionStep (b0, b1, b2, a1, a2, filter.s1[0][channel], filter.s2[0][channel], x);
        return twoSections
                   ? zell::dsp::sectionStep (b0, b1, b2, a1, a2, filter.s1[1][channel], filter.s2[1][channel], first)
                   : first;
    }
};
} // namespace quell
