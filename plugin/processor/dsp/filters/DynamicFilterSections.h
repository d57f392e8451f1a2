#pragma once

#include <type_traits>

#include "framework/processor/dsp/SectionKernel.h"
#include "plugin/processor/dsp/FastMath.h"
#include "plugin/processor/dsp/filters/DynamicFilter.h"

namespace quell
{
using zell::dsp::DoubleLanes;
using zell::dsp::maxOf;
using zell::dsp::minOf;

// The dynamic filter's section coefficients for one gain, worked out once and run on every channel that has
// that gain: with "Stereo Link" at 100 % both channels share one gain, and the division is then paid once a
// sample instead of twice. The arithmetic is DynamicFilter::process's, split in two, written over the lane
// type (double, or DoubleLanes for two gains at once); the channels' state stays in the filter.
template <typename T>
struct DynamicFilterSections
{
    T b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    // For a gain given by its eighth root: the bell's A is √gain = root⁴, the shelf's gain^(1/4) = root²
    // with √A = root, so no square root is needed.
    static forcedinline DynamicFilterSections forRoot (const BandDesign& band, T root) noexcept
    {
        const T one = 1.0, two = 2.0, cosW0 = band.cosW0, alpha = band.alpha;
        const T rootSquared = root * root;
        if (band.isBell)
        {
            const T A = rootSquared * rootSquared; // √gain
            const T alphaOverA = alpha / A;
            const T inv = one / (one + alphaOverA);
            const T b1 = T (-2.0) * cosW0 * inv;
            return { one + (alpha * A - alphaOverA) * inv, b1, (one - alpha * A) * inv, b1, (one - alphaOverA) * inv };
        }
        const T A = rootSquared; // gain^(1/4)
        const T twoRootAAlpha = two * root * alpha;
        const T ap1 = A + one, am1 = A - one;
        const T inv = one / (ap1 - am1 * cosW0 + twoRootAAlpha);
        return { A * (one + two * am1 * cosW0 * inv), T (-2.0) * A * (am1 + ap1 * cosW0) * inv,
                 A * (ap1 + am1 * cosW0 - twoRootAAlpha) * inv, two * (am1 - ap1 * cosW0) * inv,
                 (ap1 - am1 * cosW0 - twoRootAAlpha) * inv };
    }

    // The filter's one (bell) or two (shelf) sections on channel c's state (double), or on channels 0 and 1
    // (DoubleLanes, c = 0).
    T process (DynamicFilter& filter, int c, T x) const noexcept
    {
        if constexpr (std::is_same_v<T, double>)
            return process (!filter.isBell, filter.s1[0][c], filter.s2[0][c], filter.s1[1][c], filter.s2[1][c], x);
        else
            return process (!filter.isBell, filter.s1[0], filter.s2[0], filter.s1[1], filter.s2[1], x);
    }

private:
    template <typename State>
    T process (bool twoSections, State& z1, State& z2, State& secondZ1, State& secondZ2, T x) const noexcept
    {
        const T first = zell::dsp::sectionStep (b0, b1, b2, a1, a2, z1, z2, x);
        return twoSections ? zell::dsp::sectionStep (b0, b1, b2, a1, a2, secondZ1, secondZ2, first) : first;
    }
};

// The eighth root of a linear gain for a reduction in dB (the gain computer's state), from which the gain and the
// sections' roots of it follow by squaring: one power of two for all of them. Limited to 80 dB as the filter
// limits its gain. Over the lane type: float, or FloatLanes.
template <typename T>
forcedinline T eighthRootOfGain (T reductionDb) noexcept
{
    constexpr float minusLog2TenOver160 = -0.0207620505930460f; // -log2 (10) / 20 / 8
    return fastExp2 (minOf (maxOf (reductionDb, T (0.0f)), T (80.0f)) * T (minusLog2TenOver160));
}

// DynamicFilterSections::forRoot for a run of roots, two at a time: out of line of the filter loop, the
// divisions overlap.
struct DynamicFilterRun
{
    static constexpr int capacity = 66; // a run of up to 64 samples, worked out in pairs
    alignas (16) double b0[capacity], b1[capacity], b2[capacity], a1[capacity], a2[capacity];

    DynamicFilterSections<double> at (int j) const noexcept { return { b0[j], b1[j], b2[j], a1[j], a2[j] }; }

    // Samples begin to end, the root of sample j at roots[j × stride]; one sample past an odd end is worked out
    // too and must be readable.
    forcedinline void forRoots (const BandDesign& band, const float* roots, int stride, int begin, int end) noexcept
    {
        for (int j = begin; j < end; j += 2)
        {
            const auto root = DoubleLanes::of ((double) roots[j * stride], (double) roots[(j + 1) * stride]);
            const auto s = DynamicFilterSections<DoubleLanes>::forRoot (band, root);
            s.b0.store (b0 + j);
            s.b1.store (b1 + j);
            s.b2.store (b2 + j);
            s.a1.store (a1 + j);
            s.a2.store (a2 + j);
        }
    }
};

// Whether a channel's sections hold no state: at a gain of exactly 1 such a filter passes its input bit for bit
// and stays at rest (the numerator equals the denominator exactly), so it need not run.
inline bool atRest (const DynamicFilter& filter, int channel) noexcept
{
    const bool firstAtRest = filter.s1[0][channel] == 0.0 && filter.s2[0][channel] == 0.0;
    return filter.isBell ? firstAtRest : firstAtRest && filter.s1[1][channel] == 0.0 && filter.s2[1][channel] == 0.0;
}
} // namespace quell
