#pragma once

#include <algorithm>
#include <cmath>

#include "framework/processor/dsp/SectionKernel.h"

namespace quell
{
// What the reducing filter's coefficients for any gain are worked out from: the band's cosW0 and alpha, and its
// shape.
struct BandDesign
{
    double cosW0 = 0.0;
    double alpha = 0.0;
    bool isBell = false;
};

// The reducing filter: a peaking bell over a closed band, or two identical high-shelf sections in series when the
// band is open upwards. Its gain may change every sample, so the gain-dependent coefficients are worked out per
// sample from its band design. Trivially copyable: a band-shape change copies it whole, state included.
struct DynamicFilter : BandDesign
{
    double sampleRate = 44100.0;
    float bandFrom = -1.0f, bandTo = -1.0f;           // setBand's last edges; -1 until the first design
    double s1[2][2] = { { 0.0, 0.0 }, { 0.0, 0.0 } }; // [section][channel]
    double s2[2][2] = { { 0.0, 0.0 }, { 0.0, 0.0 } };

    // Stores the sample rate and clears the state; call setBand afterwards.
    void prepare (double newSampleRate) noexcept;

    // Centre and Q of the bell from the band edges, or the shelf corner at 0.7 × from when the band is open.
    // The same edges and shape again change nothing, so they are not worked out again.
    void setBand (float from, float to, bool bandOn) noexcept;

    // Whether setBand (from, to, bandOn) would leave the design as it is.
    bool hasBand (float from, float to, bool bandOn) const noexcept
    {
        return from == bandFrom && to == bandTo && bandOn == isBell;
    }

    // Clears all states; sampleRate, cosW0, alpha and isBell stay.
    void reset() noexcept;

    // Filters one sample of a channel with a linear gain for the band. The filter only cuts: gains above 1 act
    // as 1 and gains below 0.0001 (-80 dB) as 0.0001. The plain form the equivalence test runs; the signal path
    // works the coefficients out with DynamicFilterSections.
    double process (int channel, double x, float gain) noexcept
    {
        // Written so that a NaN gain lands on the floor rather than in the state.
        const double gq = gain >= minimumGain ? (double) std::min (gain, 1.0f) : (double) minimumGain;

        if (isBell)
        {
            // All five coefficients scaled by A / A, so that one division serves them. b0 is written as
            // 1 + difference so that it is exactly 1 at gain 1 and the filter is an identity.
            const double A = std::sqrt (gq);
            const double inv = 1.0 / (A + alpha);
            const double b0 = 1.0 + alpha * (A * A - 1.0) * inv;
            const double b1 = -2.0 * cosW0 * A * inv;
            const double b2 = A * (1.0 - alpha * A) * inv;
            const double a1 = b1;
            const double a2 = (A - alpha) * inv;
            return zell::dsp::sectionStep (b0, b1, b2, a1, a2, s1[0][channel], s2[0][channel], x);
        }

        // Each section cuts the top by √gq, both together by gq.
        const double A = std::sqrt (std::sqrt (gq));
        const double twoRootAAlpha = 2.0 * std::sqrt (A) * alpha;
        const double ap1 = A + 1.0, am1 = A - 1.0;
        const double a0 = ap1 - am1 * cosW0 + twoRootAAlpha;
        const double inv = 1.0 / a0;
        const double b0 = A * (1.0 + 2.0 * am1 * cosW0 * inv); // exactly 1 at gain 1, as for the bell

        const double b1 = -2.0 * A * (am1 + ap1 * cosW0) * inv;
        const double b2 = A * (ap1 + am1 * cosW0 - twoRootAAlpha) * inv;
        const double a1 = 2.0 * (am1 - ap1 * cosW0) * inv;
        const double a2 = (ap1 - am1 * cosW0 - twoRootAAlpha) * inv;
        const double first = zell::dsp::sectionStep (b0, b1, b2, a1, a2, s1[0][channel], s2[0][channel], x);
        return zell::dsp::sectionStep (b0, b1, b2, a1, a2, s1[1][channel], s2[1][channel], first);
    }

    static constexpr float minimumGain = 0.0001f;
};
} // namespace quell
