#pragma once

#include <algorithm>
#include <cmath>

namespace quell
{
// The reducing filter: a peaking bell over a closed band, or two identical high-shelf sections in series when the
// band is open upwards. Its gain may change every sample, so the gain-dependent coefficients are worked out per
// sample from cosW0, alpha and isBell. Trivially copyable: a band-shape change copies it whole, state included.
struct DynamicFilter
{
    double sampleRate = 44100.0;
    double cosW0 = 0.0;
    double alpha = 0.0;
    bool isBell = false;
    double s1[2][2] = { { 0.0, 0.0 }, { 0.0, 0.0 } }; // [section][channel]
    double s2[2][2] = { { 0.0, 0.0 }, { 0.0, 0.0 } };

    // Stores the sample rate and clears the state; call setBand afterwards.
    void prepare (double newSampleRate) noexcept;

    // Centre and Q of the bell from the band edges, or the shelf corner at 0.7 × from when the band is open.
    void setBand (float from, float to, bool bandOn) noexcept;

    // Clears all states; sampleRate, cosW0, alpha and isBell stay.
    void reset() noexcept;

    // Filters one sample of a channel with a linear gain for the band. The filter only cuts: gains above 1 act
    // as 1 and gains below 0.0001 (-80 dB) as 0.0001.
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
            return runSection (0, channel, x, b0, b1, b2, a1, a2);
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
        const double first = runSection (0, channel, x, b0, b1, b2, a1, a2);
        return runSection (1, channel, first, b0, b1, b2, a1, a2);
    }

    static constexpr float minimumGain = 0.0001f;

private:
    double runSection (int section, int channel, double x, double b0, double b1, double b2, double a1,
                       double a2) noexcept
    {
        double& z1 = s1[section][channel];
        double& z2 = s2[section][channel];
        const double y = b0 * x + z1;
        z1 = flushTiny (b1 * x - a1 * y + z2);
        z2 = flushTiny (b2 * x - a2 * y);
        return y;
    }

    // Keeps a decaying state out of the subnormal range (see Biquad).
    static double flushTiny (double v) noexcept { return std::abs (v) < 1.0e-25 ? 0.0 : v; }
};
} // namespace quell
