#include "plugin/processor/dsp/filters/MatchedDesign.h"

#include <algorithm>
#include <cmath>
#include <juce_core/juce_core.h>

namespace quell
{
void matchPoles (Biquad& section, double w0, double zeta) noexcept
{
    if (zeta <= 1.0)
    {
        const double r = std::exp (-zeta * w0);
        section.a1 = -2.0 * r * std::cos (w0 * std::sqrt (1.0 - zeta * zeta));
        section.a2 = r * r;
    }
    else
    {
        const double d = zeta + std::sqrt (zeta * zeta - 1.0);
        const double p = std::exp (-w0 / d);
        const double q = std::exp (-w0 * d);
        section.a1 = -(p + q);
        section.a2 = p * q;
    }
}

Biquad designMatchedBiquad (const AnalogPrototype& prototype, double frequency, double sampleRate,
                            double matchFrequency) noexcept
{
    constexpr double pi = juce::MathConstants<double>::pi;

    const double omega = std::sqrt (prototype.a2);
    const double zeta = prototype.a1 / (2.0 * omega);

    Biquad result;
    result.b0 = 1.0;
    result.b1 = result.b2 = result.a1 = result.a2 = 0.0;

    const double w0 = 2.0 * pi * frequency / sampleRate * omega;
    matchPoles (result, w0, zeta);
    const double a1 = result.a1, a2 = result.a2;

    // Squared magnitudes of the denominator at 0 Hz and Nyquist, and its cosine term.
    const double A0 = (1.0 + a1 + a2) * (1.0 + a1 + a2);
    const double A1 = (1.0 - a1 + a2) * (1.0 - a1 + a2);
    const double A2 = -4.0 * a2;

    const double sinMatch = std::sin (pi * matchFrequency / sampleRate);
    const double phi1 = sinMatch * sinMatch;
    const double phi0 = 1.0 - phi1;
    const double phi2 = 4.0 * phi0 * phi1;

    const double B0 = A0 * prototype.magnitudeSquared (0.0);
    const double B1 = A1 * prototype.magnitudeSquared ((sampleRate / 2.0) / frequency);
    const double R = (A0 * phi0 + A1 * phi1 + A2 * phi2) * prototype.magnitudeSquared (matchFrequency / frequency);
    double B2 = (R - B0 * phi0 - B1 * phi1) / phi2;

    const double rootB0 = std::sqrt (std::max (B0, 0.0));
    const double rootB1 = std::sqrt (std::max (B1, 0.0));
    const double W = (rootB0 + rootB1) / 2.0;
    // Below -W² the numerator would need complex coefficients; the floor puts a double zero on the unit circle.
    B2 = std::max (B2, -W * W);

    result.b0 = (W + std::sqrt (W * W + B2)) / 2.0;
    result.b1 = (rootB0 - rootB1) / 2.0;
    result.b2 = result.b0 == 0.0 ? 0.0 : -B2 / (4.0 * result.b0);
    return result;
}
} // namespace quell
