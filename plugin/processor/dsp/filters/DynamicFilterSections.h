#pragma once

#include <emmintrin.h>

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

    // eighthRootOfGain on four reductions at once, with its arithmetic in each lane.
    static __m128 eighthRootsOfGains (__m128 reductionDb) noexcept
    {
        constexpr float minusLog2TenOver160 = -0.0207620505930460f;
        const __m128 limited = _mm_min_ps (_mm_max_ps (reductionDb, _mm_setzero_ps()), _mm_set1_ps (80.0f));
        return fastExp2 (_mm_mul_ps (limited, _mm_set1_ps (minusLog2TenOver160)));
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

    // forRoot for a run of roots, two at a time in SSE2 registers with forRoot's arithmetic in each lane, so
    // every coefficient is forRoot's bit for bit. Out of line of the filter loop, the divisions overlap.
    struct Run
    {
        static constexpr int capacity = 66; // a run of up to 64 samples, worked out in pairs
        alignas (16) double b0[capacity], b1[capacity], b2[capacity], a1[capacity], a2[capacity];

        DynamicFilterSections at (int j, bool twoSections) const noexcept
        {
            return { b0[j], b1[j], b2[j], a1[j], a2[j], twoSections };
        }
    };

    // Samples begin to end, the root of sample j at roots[j × stride]; one sample past an odd
    // end is worked out too and must be readable.
    static void forRoots (const DynamicFilter& filter, const float* roots, int stride, int begin, int end,
                          Run& run) noexcept
    {
        const __m128d one = _mm_set1_pd (1.0), two = _mm_set1_pd (2.0);
        const __m128d cosW0 = _mm_set1_pd (filter.cosW0), alpha = _mm_set1_pd (filter.alpha);
        const __m128d minusTwoCosW0 = _mm_set1_pd (-2.0 * filter.cosW0);
        for (int j = begin; j < end; j += 2)
        {
            const __m128d root = _mm_setr_pd ((double) roots[j * stride], (double) roots[(j + 1) * stride]);
            const __m128d rootSquared = _mm_mul_pd (root, root);
            __m128d b0, b1, b2, a1, a2;
            if (filter.isBell)
            {
                const __m128d A = _mm_mul_pd (rootSquared, rootSquared);
                const __m128d alphaOverA = _mm_div_pd (alpha, A);
                const __m128d inv = _mm_div_pd (one, _mm_add_pd (one, alphaOverA));
                b0 = _mm_add_pd (one, _mm_mul_pd (_mm_sub_pd (_mm_mul_pd (alpha, A), alphaOverA), inv));
                b1 = a1 = _mm_mul_pd (minusTwoCosW0, inv);
                b2 = _mm_mul_pd (_mm_sub_pd (one, _mm_mul_pd (alpha, A)), inv);
                a2 = _mm_mul_pd (_mm_sub_pd (one, alphaOverA), inv);
            }
            else
            {
                const __m128d A = rootSquared;
                const __m128d twoRootAAlpha = _mm_mul_pd (_mm_mul_pd (two, root), alpha);
                const __m128d ap1 = _mm_add_pd (A, one), am1 = _mm_sub_pd (A, one);
                const __m128d am1Cos = _mm_mul_pd (am1, cosW0), ap1Cos = _mm_mul_pd (ap1, cosW0);
                const __m128d inv = _mm_div_pd (one, _mm_add_pd (_mm_sub_pd (ap1, am1Cos), twoRootAAlpha));
                b0 = _mm_mul_pd (A, _mm_add_pd (one, _mm_mul_pd (_mm_mul_pd (_mm_mul_pd (two, am1), cosW0), inv)));
                b1 = _mm_mul_pd (_mm_mul_pd (_mm_mul_pd (_mm_set1_pd (-2.0), A), _mm_add_pd (am1, ap1Cos)), inv);
                b2 = _mm_mul_pd (_mm_mul_pd (A, _mm_sub_pd (_mm_add_pd (ap1, am1Cos), twoRootAAlpha)), inv);
                a1 = _mm_mul_pd (_mm_mul_pd (two, _mm_sub_pd (am1, ap1Cos)), inv);
                a2 = _mm_mul_pd (_mm_sub_pd (_mm_sub_pd (ap1, am1Cos), twoRootAAlpha), inv);
            }
            _mm_storeu_pd (run.b0 + j, b0);
            _mm_storeu_pd (run.b1 + j, b1);
            _mm_storeu_pd (run.b2 + j, b2);
            _mm_storeu_pd (run.a1 + j, a1);
            _mm_storeu_pd (run.a2 + j, a2);
        }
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
