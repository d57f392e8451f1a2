#include "plugin/processor/dsp/filters/MatchedDesign.h"

#include "plugin/processor/dsp/filters/SeriesMath.h"

#include <algorithm>
#include <cmath>
#include <juce_core/juce_core.h>

namespace quell
{
namespace
{
// The pole map for a damping up to 1 with √(1 - ζ²) given; the over-damped map otherwise.
void matchPoles (Biquad& section, double w0, double zeta, double dampedRoot) noexcept
{
    if (zeta <= 1.0)
    {
        const double r = seriesExp (-zeta * w0);
        section.a1 = -2.0 * r * seriesCos (w0 * dampedRoot);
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

double dampedRootOf (double zeta) noexcept
{
    return zeta <= 1.0 ? std::sqrt (1.0 - zeta * zeta) : 0.0;
}

// The design from the prototype's constants and its squared magnitudes at 0 Hz and at the match frequency.
Biquad design (const AnalogPrototype& prototype, double omega, double zeta, double dampedRoot, double atZero,
               double atMatch, double frequency, double sampleRate, double matchFrequency) noexcept
{
    constexpr double pi = juce::MathConstants<double>::pi;

    Biquad result;
    result.b0 = 1.0;
    result.b1 = result.b2 = result.a1 = result.a2 = 0.0;

    const double w0 = 2.0 * pi * frequency / sampleRate * omega;
    matchPoles (result, w0, zeta, dampedRoot);
    const double a1 = result.a1, a2 = result.a2;

    // Squared magnitudes of the denominator at 0 Hz and Nyquist, and its cosine term.
    const double A0 = (1.0 + a1 + a2) * (1.0 + a1 + a2);
    const double A1 = (1.0 - a1 + a2) * (1.0 - a1 + a2);
    const double A2 = -4.0 * a2;

    const double sinMatch = seriesSin (pi * matchFrequency / sampleRate);
    const double phi1 = sinMatch * sinMatch;
    const double phi0 = 1.0 - phi1;
    const double phi2 = 4.0 * phi0 * phi1;

    const double B0 = A0 * atZero;
    const double B1 = A1 * prototype.magnitudeSquared ((sampleRate / 2.0) / frequency);
    const double R = (A0 * phi0 + A1 * phi1 + A2 * phi2) * atMatch;
    double B2 = (R - B0 * phi0 - B1 * phi1) / phi2;

    const double rootB0 = std::sqrt (std::max (B0, 0.0));
    const double rootB1 = std::sqrt (std::max (B1, 0.0));
    const double W = (rootB0 + rootB1) / 2.0;
    // Below -W² the numerator would need complex coefficients; the floor puts a double zero on the unit circle.
    B2 = std::max (B2, -W * W);

    // b0 and b2 are the roots of b² - W b - B2 / 4: their product is -B2 / 4, so b2 needs no division.
    const double root = std::sqrt (W * W + B2);
    result.b0 = (W + root) / 2.0;
    result.b1 = (rootB0 - rootB1) / 2.0;
    result.b2 = (W - root) / 2.0;
    return result;
}
} // namespace

void matchPoles (Biquad& section, double w0, double zeta) noexcept
{
    matchPoles (section, w0, zeta, dampedRootOf (zeta));
}

Biquad designMatchedBiquad (const AnalogPrototype& prototype, double frequency, double sampleRate,
                            double matchFrequency) noexcept
{
    const double omega = std::sqrt (prototype.a2);
    const double zeta = prototype.a1 / (2.0 * omega);
    return design (prototype, omega, zeta, dampedRootOf (zeta), prototype.magnitudeSquared (0.0),
                   prototype.magnitudeSquared (matchFrequency / frequency), frequency, sampleRate, matchFrequency);
}

CornerMatchedPrototype::CornerMatchedPrototype (const AnalogPrototype& analog) noexcept
    : prototype (analog)
    , omega (std::sqrt (analog.a2))
    , zeta (analog.a1 / (2.0 * omega))
    , dampedRoot (dampedRootOf (zeta))
    , atZero (analog.magnitudeSquared (0.0))
    , atCorner (analog.magnitudeSquared (1.0))
{
}

Biquad CornerMatchedPrototype::design (double frequency, double sampleRate) const noexcept
{
    return quell::design (prototype, omega, zeta, dampedRoot, atZero, atCorner, frequency, sampleRate, frequency);
}
} // namespace quell
